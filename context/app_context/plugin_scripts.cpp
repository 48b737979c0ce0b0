// The plug-ins' page scripts, embedded when the program is built; their list
// and order are the shell's (window_shell/page_scripts/page_scripts.json).
#include "context/app_context/plugin_scripts.hpp"

#include "zs/page_scripts.hpp"

namespace zolvi {

std::span<const std::string_view> plugin_page_scripts() { return zs::page_scripts::plugin_page_scripts(); }

}  // namespace zolvi
