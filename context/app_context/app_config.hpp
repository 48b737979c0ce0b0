// The configuration the launcher runs with, fixed when the program is built.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "context/app_context/build_settings.hpp"
#include "context/app_context/bundle_settings.hpp"
#include "context/app_context/security_settings.hpp"
#include "window_shell/core/window_settings/window_settings.hpp"

namespace zolvi {

struct app_identity {
  std::optional<std::string> product_name;
  std::optional<std::string> version;
  // Names the application's data folders and the single-instance mutex.
  std::string identifier;

  bool operator==(const app_identity&) const = default;
};

struct tray_icon_settings {
  std::optional<std::string> id;
  std::filesystem::path icon_path;
  bool icon_as_template = false;
  bool menu_on_left_click = true;
  std::optional<std::string> title;
  std::optional<std::string> tooltip;

  bool operator==(const tray_icon_settings&) const = default;
};

struct app_config {
  app_identity identity;
  std::vector<zs::window_settings> windows;
  security_settings security;
  std::optional<tray_icon_settings> tray_icon;
  // When true every page gets the page-API script that the plug-in page
  // scripts then extend.
  bool global_page_api = false;
  // Two platform switches that this system never reads.
  bool macos_private_api = false;
  bool gtk_app_id_from_identifier = false;
  build_settings build;
  bundle_settings bundle;
  // Plug-in name -> that plug-in's settings, handed to it when it starts.
  std::map<std::string, nlohmann::json> plugin_settings;

  bool operator==(const app_config&) const = default;
};

}  // namespace zolvi
