// The host side of "plugin:app|COMMAND": the application's name and versions.
#pragma once
#include <memory>
#include <span>
#include <string_view>

#include "window_shell/core/app/plugin.hpp"

namespace zs {

std::unique_ptr<plugin> make_app_plugin();

// Every command the catalogue publishes for the plug-in, those without a host
// side with no handler. Dispatch and permissions come from here.
std::span<const plugin_command> app_plugin_commands();

// The shell's own version, answered by plugin:app|shell_version.
inline constexpr std::string_view shell_version = "0.1.0";

}  // namespace zs
