// The brotli streams the asset table stores.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "window_shell/core/base/result.hpp"

namespace zolvi::assets_gen {

// One complete brotli stream of the bytes (quality 0 to 11).
zs::result<std::vector<std::uint8_t>> compress(std::span<const std::uint8_t> bytes, int quality = 11);

}  // namespace zolvi::assets_gen
