// Everything the window shell needs that is fixed when the program is built,
// as one value. The launcher builds it once, on a thread of its own, and hands
// it whole to the application.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "context/app_context/app_config.hpp"
#include "context/app_context/icon_image.hpp"
#include "context/app_context/package_record.hpp"
#include "window_shell/core/app/shell_config.hpp"
#include "window_shell/core/assets/asset_provider.hpp"
#include "window_shell/core/gate/access_authority.hpp"

namespace zolvi {

struct app_context {
  app_config config;
  package_record package;
  std::optional<std::vector<std::uint8_t>> app_icon;
  std::optional<icon_image> standard_window_icon;
  // The embedded front end, reached only through its interface.
  std::unique_ptr<zs::asset_provider> assets;
  zs::access_authority access;
  // Page scripts of the dialog, opener and os plug-ins, in that order; static
  // texts, borrowed for the whole run.
  std::optional<std::vector<std::string_view>> plugin_scripts;
};

// The texts that are parsed while the context is built. Only tests pass other
// values, to reach the failure path.
struct context_build_texts {
  std::string_view dev_url = "http://localhost:1420/";
  std::string_view package_version = "1.0.0";
};

// Returns the complete context, or ends the calling thread with
// zs::unwrap_failure when a build-time value does not parse.
app_context build_app_context();
app_context build_app_context(const context_build_texts& texts);

// The title of a window whose options name none, and of main.
inline constexpr std::string_view default_window_title = "Zolvi";

// What the window shell reads of the context, made from it; the pages and the
// access authority are moved over. The shell's own pieces take this
// program's name: the scheme "zolvi" (zolvi://localhost on GTK), the message
// handler "zolvi" and the script world "zolvi-shell".
zs::shell_config shell_config_of(app_context context);

}  // namespace zolvi
