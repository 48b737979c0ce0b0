/*
 * Turns a path into an asset key by splitting it at either slash and dropping empty and "."
 * segments.
 */
#include "window_shell/core/assets/asset_key.hpp"

namespace zs {

std::string make_asset_key(std::string_view path) {
  std::string key;
  key.reserve(path.size() + 1);
  std::size_t start = 0;
  // Using "<=" lets the text after the last separator be read. For example, "a//./b\c" gives
  // "/a/b/c", and "./" gives "/".
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(start, end - start);
    if (!segment.empty() && segment != ".") {
      key += '/';
      key += segment;
    }
    start = end + 1;
  }
  if (key.empty()) key = "/";
  return key;
}

}  // namespace zs
