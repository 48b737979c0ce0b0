/*
 * Reads the same facts as config_view.cpp, but from the application context: its configuration,
 * plug-in scripts, standard icon and asset table. The asset table may sit in the context itself or
 * behind a pointer, so provider_of picks the way to reach it at compile time. serve_from_context
 * builds the serving settings from the context's security section on each call.
 */
#include "window_shell/core/app/context_view.hpp"

#include "context/app/app_context.hpp"
#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/assets/asset_protocol.hpp"

#include <type_traits>

namespace zs {
namespace {

// The context holds its asset table either in place or behind a pointer.
template <typename A>
asset_provider* provider_of(A& assets) {
  // A table held by value that derives from asset_provider takes this branch. One held in a smart
  // pointer takes the next, and gives null when that pointer is empty. Any other type gives null,
  // which serve_from_context turns into its 500 answer.
  if constexpr (std::is_base_of_v<asset_provider, A>) {
    return &assets;
  } else if constexpr (requires { static_cast<asset_provider*>(assets.get()); }) {
    return assets.get();
  } else {
    return nullptr;
  }
}

// Copies the security policy, the flag that disables additions and any extra response headers into
// a fresh settings value. The headers keep the order in which the header table iterates them.
asset_serving_settings serving_settings(const zolvi::app_context& context) {
  const auto& security = context.config.security;
  asset_serving_settings serving;
  serving.content_security_policy = security.content_security_policy;
  serving.additions_disabled = security.csp_additions_disabled;
  if (security.response_headers)
    for (const auto& [name, value] : *security.response_headers) serving.response_headers.emplace_back(name, value);
  return serving;
}

}  // namespace

std::vector<const zs::window_settings*> startup_windows(const zolvi::app_context& context) {
  std::vector<const zs::window_settings*> windows;
  for (const auto& w : context.config.windows) windows.push_back(&w);
  return windows;
}

nlohmann::json plugin_config(const zolvi::app_context& context, const std::string& plugin_name) {
  auto it = context.config.plugin_settings.find(plugin_name);
  return it == context.config.plugin_settings.end() ? nlohmann::json() : it->second;
}

std::vector<std::string> context_plugin_scripts(const zolvi::app_context& context) {
  std::vector<std::string> scripts;
  if (context.plugin_scripts)
    for (auto script : *context.plugin_scripts) scripts.emplace_back(script);
  return scripts;
}

icon_view standard_window_icon(const zolvi::app_context& context) {
  if (!context.standard_window_icon) return {};
  const auto& icon = *context.standard_window_icon;
  // The view borrows the icon's bytes and stays valid only while the context's icon lives.
  return {icon.width(), icon.height(), icon.rgba().data()};
}

std::string app_identifier(const zolvi::app_context& context) { return context.config.identity.identifier; }

bool freeze_object_prototype(const zolvi::app_context& context) {
  return context.config.security.freeze_object_prototype;
}

bool global_page_api(const zolvi::app_context& context) { return context.config.global_page_api; }

void prepare_assets(zolvi::app_context& context, const app_handle& app) {
  if (auto* assets = provider_of(context.assets)) assets->prepare_assets(app);
}

scheme_response serve_from_context(const zolvi::app_context& context, std::string_view own_origin,
                                   std::string_view address, std::string_view requester_origin) {
  scheme_response response;
  // provider_of takes a non-const reference, hence the const_cast; the provider is then used only
  // through a const pointer.
  const auto* assets = provider_of(const_cast<zolvi::app_context&>(context).assets);
  if (!assets) {
    response.status = 500;
    response.headers = {{"Content-Type", "text/plain"}};
    response.body = "no asset table";
    return response;
  }
  auto answer = serve_asset(*assets, serving_settings(context), own_origin, address, requester_origin);
  response.status = answer.status;
  response.headers = std::move(answer.headers);
  response.body.assign(answer.body.begin(), answer.body.end());
  return response;
}

}  // namespace zs
