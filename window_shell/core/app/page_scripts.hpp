// The scripts installed at every load of every page, in the top frame only,
// before the page's own scripts. The order of the groups is fixed here; the
// texts of the first four come from a page_script_source, and which script is
// which is listed once, in window_shell/page_scripts/page_scripts.json. Apart
// from them, the shell's own script world gets the transport's secret half.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "window_shell/page_scripts/page_script_source.hpp"

namespace zs {

struct page_script_inputs {
  std::string_view page_call_key;
  std::string_view window_label;
  std::string_view webview_label;
  bool freeze_object_prototype = false;
  bool global_page_api = false;
  std::string_view origin;           // the backend's, e.g. "app://localhost"
  std::string_view message_handler;  // the shell's own script posts to it
};

// Groups 1 to 4 from the source, then 5. the plug-ins' start-up scripts in
// plug-in order, then 6. the context's plug-in page scripts in their order.
// Empty texts are left out.
std::vector<std::string> compose_startup_scripts(const page_script_source& source, const page_script_inputs& inputs,
                                                 const std::vector<std::string>& plugin_startup_scripts,
                                                 const std::vector<std::string>& configured_plugin_scripts);

// The scripts of the shell's own world, for the same page.
std::vector<std::string> compose_shell_world_scripts(const page_script_source& source,
                                                     const page_script_inputs& inputs);

// The shell's own source: the marker, an empty bridge and the labels; no
// transport or core scripts. The page-side library replaces it.
std::shared_ptr<const page_script_source> shell_page_scripts();

}  // namespace zs
