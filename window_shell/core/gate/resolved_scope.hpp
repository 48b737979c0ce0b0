// The scope values of one plug-in (or one command scope): entries that widen
// what its commands may do, and entries that narrow it. A refused entry wins
// over an allowed one.
#pragma once
#include <vector>

#include <nlohmann/json.hpp>

namespace zs {

struct resolved_scope {
  std::vector<nlohmann::json> allowed_entries;
  std::vector<nlohmann::json> refused_entries;

  bool operator==(const resolved_scope&) const = default;
};

}  // namespace zs
