// The inline scripts of the front end's HTML and their hashes, for the
// content security policy the asset protocol sends with each page.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zolvi::assets_gen {

// "'sha256-" + Base64 (with padding) of the SHA-256 digest + "'".
std::string script_hash(std::string_view bytes);

// The text of every script element of an HTML document, in document order;
// an element that loads its code from a file has the empty text.
std::vector<std::string> script_texts(std::string_view html);

}  // namespace zolvi::assets_gen
