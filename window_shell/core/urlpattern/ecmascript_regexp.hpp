// Regular expressions are written in ECMAScript's syntax (with the "v"
// flag); PCRE2 runs them. This rewrites one into PCRE2 syntax that means the
// same, and refuses what ECMAScript refuses, so that PCRE2's own extensions
// (recursion, \H, possessive quantifiers...) are not accepted by accident.
#pragma once
#include <string>
#include <string_view>

#include "window_shell/core/base/result.hpp"

namespace zs::urlpattern_detail {

// `total_groups` is the capturing-group count of the whole expression when
// `source` is one piece of it (back references are checked against it);
// by default `source` is the whole expression.
result<std::string> ecmascript_to_pcre2(std::string_view source, int total_groups = -1);
unsigned count_capturing_groups(std::string_view source);

}  // namespace zs::urlpattern_detail
