// The launcher's diagnostic lines on the standard output.
#pragma once
#include <string_view>

namespace zolvi {

// One diagnostic line on the standard output. A line that cannot be written
// is dropped: the work goes on.
void print_line(std::string_view text);

}  // namespace zolvi
