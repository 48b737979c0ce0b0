// The plug-ins' page scripts, embedded from the front end when the program is
// built (frontend/plugin_scripts).
#include "context/app_context/plugin_scripts.hpp"

#include "zs/page_scripts.hpp"

namespace zolvi {

std::span<const std::string_view> plugin_page_scripts() {
  static const std::string_view scripts[] = {
      zs::page_scripts::dialog_page_script,
      zs::page_scripts::opener_page_script,
      zs::page_scripts::os_page_script,
  };
  return scripts;
}

}  // namespace zolvi
