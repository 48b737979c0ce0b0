// Reads a pattern constructor string ("https://*.example.com/path/*")
// into the components of an init record.
#pragma once
#include <string_view>

#include "window_shell/core/base/result.hpp"
#include "window_shell/core/urlpattern/url_pattern.hpp"

namespace zs::urlpattern_detail {

result<url_pattern_init> parse_constructor_string(std::string_view input);

// Whether a compiled protocol pattern admits one of the special schemes.
bool protocol_component_matches_special_scheme(const url_pattern_component& protocol);

}  // namespace zs::urlpattern_detail
