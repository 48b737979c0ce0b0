// Turns a path text into the key form the asset store is indexed by.
#pragma once
#include <string>
#include <string_view>

namespace zs {

// "/" followed by the non-empty segments other than ".", split at "/" and "\"
// alike, joined by "/". ".." is kept as it is: keys never climb out of the
// store, so there is nothing to resolve it against.
std::string make_asset_key(std::string_view path);

}  // namespace zs
