// `zolvi_probe context`: the context's observable values as one JSON line.
#include <iostream>
#include <variant>

#include <nlohmann/json.hpp>

#include "context/app_context/app_context.hpp"
#include "tests/probe/probe.hpp"

namespace {

using nlohmann::json;

// Each catalogue entry adds its key to the list and its manifest's permission count to the total;
// an empty catalogue gives an empty list and two zeros.
json catalogue_json(const zs::permission_catalogue& catalogue) {
  json plugins = json::array();
  std::size_t permissions = 0;
  for (const auto& [key, manifest] : catalogue) {
    plugins.push_back(key);
    permissions += manifest.permissions.size();
  }
  return {{"plugins", plugins}, {"plugin_count", catalogue.size()}, {"permission_count", permissions}};
}

// Builds the application context and prints its values as one JSON line; arguments are ignored and
// the exit code is always 0.
int context_verb(const std::vector<std::string>&) {
  const zolvi::app_context context = zolvi::build_app_context();
  // An absent product name or version is printed as an empty string, while an absent dev URL or
  // app icon becomes null.
  const auto& config = context.config;
  // Each window is written in the JSON form that window_settings_to_json gives.
  json windows = json::array();
  for (const auto& w : config.windows) windows.push_back(zs::window_settings_to_json(w));
  // The policy is printed only when set and holding a string; any other alternative, or none,
  // becomes null.
  const auto& policy = config.security.content_security_policy;
  json scripts = json::array();
  // With no plugin scripts the list is empty and the printed count is 0.
  for (auto script : context.plugin_scripts.value_or(std::vector<std::string_view>{}))
    scripts.push_back(std::string(script));
  // The icon is summed up by its width, height and RGBA byte count rather than its pixels; null
  // when there is none.
  const auto& icon = context.standard_window_icon;
  json out = {
      {"identity",
       {{"product_name", config.identity.product_name.value_or("")},
        {"version", config.identity.version.value_or("")},
        {"identifier", config.identity.identifier}}},
      {"package",
       {{"name", context.package.name},
        {"version", context.package.version.to_string()},
        {"authors", std::string(context.package.authors)},
        {"description", std::string(context.package.description)},
        {"build_package_name", std::string(context.package.build_package_name)}}},
      {"content_security_policy",
       policy && std::holds_alternative<std::string>(*policy) ? json(std::get<std::string>(*policy)) : json(nullptr)},
      {"dev_url", config.build.dev_url ? json(config.build.dev_url->href()) : json(nullptr)},
      {"freeze_object_prototype", config.security.freeze_object_prototype},
      {"global_page_api", config.global_page_api},
      {"windows", windows},
      {"app_icon", context.app_icon ? json(context.app_icon->size()) : json(nullptr)},
      {"standard_window_icon",
       icon ? json{{"width", icon->width()}, {"height", icon->height()}, {"bytes", icon->rgba().size()}}
            : json(nullptr)},
      {"plugin_script_count", context.plugin_scripts ? context.plugin_scripts->size() : 0},
      {"plugin_scripts", scripts},
      {"catalogue", catalogue_json(context.access.permission_catalogue)},
  };
  std::cout << out.dump() << '\n';
  return 0;
}

// Registered before main runs, under the name "context".
zolvi::probe::register_verb verb("context", context_verb);

}  // namespace
