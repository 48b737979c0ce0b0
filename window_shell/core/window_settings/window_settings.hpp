// The settings one window and its web view are built from, with their
// defaults, and the reader that makes them from a page's window options.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "window_shell/core/base/result.hpp"
#include "window_shell/core/window_settings/page_address.hpp"
#include "window_shell/core/window_settings/rgba_color.hpp"
#include "window_shell/core/window_settings/window_effects.hpp"

namespace zs {

enum class window_theme { light, dark };
enum class title_bar_style { visible, transparent, overlay };
enum class background_throttling_policy { disabled, suspend, throttle };

// Sizes and positions are logical units. Fields keep the order in which the
// array form of the options lists them.
struct window_settings {
  std::string label = "main";
  bool create = true;
  page_address url = application_path{"index.html"};
  std::optional<std::string> user_agent;
  bool drag_drop_enabled = true;
  bool center = false;
  std::optional<double> x;
  std::optional<double> y;
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  // A window whose options name none takes the application's default title
  // (read_window_settings); a record made in code starts without one.
  std::string title;
  bool fullscreen = false;
  bool focus = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_bottom = false;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<std::string> window_classname;
  std::optional<window_theme> theme;
  zs::title_bar_style title_bar_style = title_bar_style::visible;
  bool hidden_title = false;
  bool accept_first_mouse = false;
  std::optional<std::string> tabbing_identifier;
  std::optional<std::string> additional_browser_args;
  bool shadow = true;
  std::optional<window_effects_settings> window_effects;
  bool incognito = false;
  std::optional<std::string> parent;
  std::optional<std::string> proxy_url;  // serialized absolute address
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;
  std::optional<bool> devtools;
  std::optional<rgba_color> background_color;
  std::optional<background_throttling_policy> background_throttling;

  bool operator==(const window_settings&) const = default;
};

// A JSON object of window options (members in ascending byte order of their
// keys) or an array of the fields' values in declared order. Stops at the
// first error and returns its text.
//
// Sizes and positions are held to the limits of window_limits.hpp: `width`,
// `height`, `min_width`, `min_height`, `max_width` and `max_height` from 0 to
// 16384, `x` and `y` from -32768 to 32768. A number outside them is refused
// with "invalid value: FOUND, expected a size from 0 to 16384" (or "a position
// from -32768 to 32768"), FOUND described as in the type errors.
//
// `default_title` is the application's: the title of a window whose options
// name none.
zs::result<window_settings> read_window_settings(const nlohmann::json& value, std::string_view default_title);

// The record with every field under its camel-case key, none as null.
nlohmann::json window_settings_to_json(const window_settings& settings);

}  // namespace zs
