/*
 * Reads what the application needs from the shell configuration: the startup windows, one
 * plug-in's settings, the plug-in scripts, the standard icon, two flags, and asset preparation and
 * serving. The pointers and icon views it returns point into the configuration, so they hold only
 * while it lives unchanged.
 */
#include "window_shell/core/app/config_view.hpp"

#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/app/shell_config.hpp"
#include "window_shell/core/assets/asset_protocol.hpp"

namespace zs {

// Every entry of config.windows is given, in order, with no filtering here; the pointers go stale
// if that vector is changed.
std::vector<const zs::window_settings*> startup_windows(const shell_config& config) {
  std::vector<const zs::window_settings*> windows;
  for (const auto& w : config.windows) windows.push_back(&w);
  return windows;
}

// A plug-in with no entry gets a null JSON value, not an error.
nlohmann::json plugin_config(const shell_config& config, const std::string& plugin_name) {
  auto it = config.plugin_settings.find(plugin_name);
  return it == config.plugin_settings.end() ? nlohmann::json() : it->second;
}

std::vector<std::string> configured_plugin_scripts(const shell_config& config) {
  std::vector<std::string> scripts;
  if (config.plugin_scripts)
    for (auto script : *config.plugin_scripts) scripts.emplace_back(script);
  return scripts;
}

icon_view standard_window_icon(const shell_config& config) {
  // Without an icon the view is all zero with a null pointer; otherwise it borrows the
  // configuration's pixel bytes.
  if (!config.standard_window_icon) return {};
  const auto& icon = *config.standard_window_icon;
  return {icon.width, icon.height, icon.rgba.data()};
}

std::string app_identifier(const shell_config& config) { return config.identity.identifier; }

bool freeze_object_prototype(const shell_config& config) { return config.freeze_object_prototype; }

bool global_page_api(const shell_config& config) { return config.global_page_api; }

void prepare_assets(shell_config& config, const app_handle& app) {
  if (config.assets) config.assets->prepare_assets(app);
}

scheme_response serve_from_config(const shell_config& config, std::string_view own_origin, std::string_view address,
                                  std::string_view requester_origin) {
  scheme_response response;
  // With no asset table the answer is 500 in plain text, so the web view's request still gets a
  // response.
  if (!config.assets) {
    response.status = 500;
    response.headers = {{"Content-Type", "text/plain"}};
    response.body = "no asset table";
    return response;
  }
  auto answer = serve_asset(*config.assets, config.serving, own_origin, address, requester_origin);
  response.status = answer.status;
  response.headers = std::move(answer.headers);
  response.body.assign(answer.body.begin(), answer.body.end());
  return response;
}

}  // namespace zs
