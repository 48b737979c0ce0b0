// Regular expressions are written in ECMAScript's syntax (with the "v"
// flag); PCRE2 runs them. This rewrites one into PCRE2 syntax that means the
// same, and refuses what ECMAScript refuses, so that PCRE2's own extensions
// (recursion, \H, possessive quantifiers...) are not accepted by accident.
#pragma once
#include <string>
#include <string_view>

#include "window_shell/core/base/result.hpp"

namespace zs::urlpattern_detail {

result<std::string> ecmascript_to_pcre2(std::string_view source);

}  // namespace zs::urlpattern_detail
