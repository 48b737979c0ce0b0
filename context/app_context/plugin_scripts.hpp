// The page scripts of the dialog, opener and os plug-ins, which the window
// shell adds to every page after its own page scripts.
#pragma once
#include <span>
#include <string_view>

namespace zolvi {

// Three static texts in the order dialog, opener, os.
std::span<const std::string_view> plugin_page_scripts();

}  // namespace zolvi
