// The host side of the event commands: listeners and emitted events between pages.
#pragma once
#include <memory>
#include <span>

#include "window_shell/core/app/plugin.hpp"

namespace zs {

std::unique_ptr<plugin> make_event_plugin();

// Every command the catalogue publishes for the plug-in, those without a host
// side with no handler. Dispatch and permissions come from here.
std::span<const plugin_command> event_plugin_commands();

}  // namespace zs
