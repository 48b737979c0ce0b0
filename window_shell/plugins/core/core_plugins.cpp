#include "window_shell/plugins/core/core_plugins.hpp"

#include "window_shell/plugins/path/path_plugin.hpp"

namespace zs {

std::vector<std::unique_ptr<plugin>> core_plugins() {
  std::vector<std::unique_ptr<plugin>> list;
  // First, so that its values are in the page before any other plug-in's
  // script runs.
  list.push_back(make_path_plugin());
  list.push_back(make_window_plugin());
  list.push_back(make_webview_plugin());
  list.push_back(make_event_plugin());
  list.push_back(make_app_plugin());
  return list;
}

}  // namespace zs
