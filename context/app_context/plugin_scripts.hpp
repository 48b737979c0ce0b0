// The plug-ins' page scripts this application gives the window shell, which
// adds them to every page after its own page scripts.
#pragma once
#include <span>
#include <string_view>

namespace zolvi {

// Static texts, in the order the shell's list of page scripts gives.
std::span<const std::string_view> plugin_page_scripts();

}  // namespace zolvi
