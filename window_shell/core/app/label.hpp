// Window labels: letters and digits in the Unicode sense, "-", "/", ":" and
// "_". The empty label is a label like any other.
#pragma once
#include <string_view>

namespace zs {

// False also for text that is not valid UTF-8.
bool is_valid_label(std::string_view label);

}  // namespace zs
