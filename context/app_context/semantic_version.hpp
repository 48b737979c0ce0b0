// Semantic versions (major.minor.patch, optional pre-release and build parts).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "window_shell/core/base/result.hpp"

namespace zolvi {

struct semantic_version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre;    // dot-separated identifiers after "-"; empty when none
  std::string build;  // dot-separated identifiers after "+"; empty when none

  bool operator==(const semantic_version&) const = default;
  std::string to_string() const;
};

// Strict: no leading "v", no blanks, no leading zeros in numeric parts.
zs::result<semantic_version> parse_version(std::string_view text);

}  // namespace zolvi
