// Text helpers of the readers: the lower-casing of style names, the white
// space that a colour text may carry, and the one place where a text is
// parsed as an absolute address.
#pragma once
#include <string>
#include <string_view>

#include "window_shell/core/base/result.hpp"
#include "window_shell/core/url/url.hpp"

namespace zs::text_rules {

// Full Unicode lower-casing (so the Kelvin sign becomes "k", as in any
// lower-casing a page author would expect).
std::string lower_case(std::string_view text);

// The text without Unicode white space at either end.
std::string_view trim_white_space(std::string_view text);

// A parse with no base: succeeds only for absolute addresses. The failure is
// the parser's reason.
zs::result<zs::url> parse_absolute_address(std::string_view text);

}  // namespace zs::text_rules
