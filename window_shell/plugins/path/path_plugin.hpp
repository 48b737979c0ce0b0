// The path plug-in ("path"): path texts by this system's rules, and the
// folders of the system and of the application. Its start-up script puts
// the system's path separator and list delimiter into every page.
#pragma once
#include <memory>
#include <nlohmann/json.hpp>

#include <span>

#include "window_shell/core/app/plugin.hpp"

namespace zs {

// {sep, delimiter}: what the start-up script puts into the page's plug-in
// value table under "path".
nlohmann::json path_values();

std::unique_ptr<plugin> make_path_plugin();

// The path plug-in's page commands; its dispatch and its permissions come from here.
std::span<const plugin_command> path_plugin_commands();

}  // namespace zs
