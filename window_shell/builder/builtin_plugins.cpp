/*
 * Builds a fresh list on each call; the push order is the order the application initialises these
 * plug-ins in, with path first.
 */
#include "window_shell/builder/builtin_plugins.hpp"

#include "window_shell/plugins/app/app_plugin.hpp"
#include "window_shell/plugins/event/event_plugin.hpp"
#include "window_shell/plugins/path/path_plugin.hpp"
#include "window_shell/plugins/webview/webview_plugin.hpp"
#include "window_shell/plugins/window/window_plugin.hpp"

namespace zs {

std::vector<std::unique_ptr<plugin>> builtin_plugins() {
  std::vector<std::unique_ptr<plugin>> list;
  list.push_back(make_path_plugin());
  list.push_back(make_window_plugin());
  list.push_back(make_webview_plugin());
  list.push_back(make_event_plugin());
  list.push_back(make_app_plugin());
  return list;
}

}  // namespace zs
