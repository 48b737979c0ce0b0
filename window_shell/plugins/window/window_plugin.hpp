// The host side of the window commands pages call as "plugin:window|COMMAND".
#pragma once
#include <memory>
#include <span>

#include "window_shell/core/app/plugin.hpp"

namespace zs {

std::unique_ptr<plugin> make_window_plugin();

// Every command the catalogue publishes for the plug-in, those without a host
// side with no handler. Dispatch and permissions come from here.
std::span<const plugin_command> window_plugin_commands();

}  // namespace zs
