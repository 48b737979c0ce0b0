// Window labels: letters and digits in the Unicode sense, "-", "/", ":" and
// "_"; at least one of them and at most 1024 bytes (window_limits.hpp). An
// empty label names no window a page could tell from "no label".
#pragma once
#include <string_view>

namespace zs {

// False also for text that is not valid UTF-8.
bool is_valid_label(std::string_view label);

}  // namespace zs
