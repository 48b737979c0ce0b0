// What the asset generator computes from the front end's files.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "window_shell/core/base/result.hpp"

namespace zolvi::assets_gen {

// "'sha256-" + Base64 (with padding) of the SHA-256 digest + "'".
std::string script_hash(std::string_view bytes);

// The text of every script element of an HTML document, in document order;
// an element that loads its code from a file has the empty text.
std::vector<std::string> script_texts(std::string_view html);

// One complete brotli stream of the bytes (quality 0 to 11).
zs::result<std::vector<std::uint8_t>> compress(std::span<const std::uint8_t> bytes, int quality = 11);

}  // namespace zolvi::assets_gen
