// The host side of the web-view commands pages call as "plugin:webview|COMMAND".
#pragma once
#include <memory>
#include <span>

#include "window_shell/core/app/plugin.hpp"

namespace zs {

std::unique_ptr<plugin> make_webview_plugin();

// Every command the catalogue publishes for the plug-in, those without a host
// side with no handler. Dispatch and permissions come from here.
std::span<const plugin_command> webview_plugin_commands();

}  // namespace zs
