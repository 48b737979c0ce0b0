// The engine settings both floor programs can be started with, so that each
// setting is weighed against the plain defaults in the same run:
//   ZS_BENCH_CACHE_MODEL  document_viewer | web_browser | document_browser
//   ZS_BENCH_ACCELERATION never | on_demand | always (the views' policy)
#pragma once

#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace zs_bench {

// Unset means the engine's default; a value this program does not know ends
// it, so a misspelt variable never passes for a measured setting.
template <typename Value, std::size_t N>
bool setting_from_environment(const char* variable, const std::pair<const char*, Value> (&names)[N], Value& out) {
  const char* text = std::getenv(variable);
  if (!text || !*text) return false;
  for (const auto& [name, value] : names)
    if (std::string_view(text) == name) {
      out = value;
      return true;
    }
  std::fprintf(stderr, "%s: unknown value \"%s\"\n", variable, text);
  std::exit(2);
}

// Applies the context's settings and gives the views' settings (owned by the
// caller, shared by every view).
inline WebKitSettings* settings_from_environment(WebKitWebContext* context) {
  static constexpr std::pair<const char*, WebKitCacheModel> cache_models[] = {
      {"document_viewer", WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER},
      {"web_browser", WEBKIT_CACHE_MODEL_WEB_BROWSER},
      {"document_browser", WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER}};
  static constexpr std::pair<const char*, WebKitHardwareAccelerationPolicy> policies[] = {
      {"never", WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER},
      {"on_demand", WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND},
      {"always", WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS}};
  WebKitCacheModel model{};
  if (setting_from_environment("ZS_BENCH_CACHE_MODEL", cache_models, model))
    webkit_web_context_set_cache_model(context, model);
  WebKitSettings* settings = webkit_settings_new();
  WebKitHardwareAccelerationPolicy policy{};
  if (setting_from_environment("ZS_BENCH_ACCELERATION", policies, policy))
    webkit_settings_set_hardware_acceleration_policy(settings, policy);
  return settings;
}

}  // namespace zs_bench
