// What the application reads from its configuration, in one place, so the
// rest of the shell does not depend on its layout.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "window_shell/core/app/backend.hpp"

namespace zs {

class app_handle;
struct shell_config;
struct window_settings;

std::vector<const zs::window_settings*> startup_windows(const shell_config& config);
nlohmann::json plugin_config(const shell_config& config, const std::string& plugin_name);
std::vector<std::string> configured_plugin_scripts(const shell_config& config);
icon_view standard_window_icon(const shell_config& config);
std::string app_identifier(const shell_config& config);
bool freeze_object_prototype(const shell_config& config);
bool global_page_api(const shell_config& config);
void prepare_assets(shell_config& config, const app_handle& app);
// requester_origin: the origin of the address the web view was opened on.
scheme_response serve_from_config(const shell_config& config, std::string_view own_origin, std::string_view address,
                                  std::string_view requester_origin);

}  // namespace zs
