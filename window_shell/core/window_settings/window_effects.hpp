// Backdrop effects behind a window and its web view.
#pragma once
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "window_shell/core/base/result.hpp"
#include "window_shell/core/window_settings/rgba_color.hpp"

namespace zs {

// In the order of window_effect_names.
enum class window_effect {
  appearance_based,
  light,
  dark,
  medium_light,
  ultra_dark,
  titlebar,
  selection,
  menu,
  popover,
  sidebar,
  header_view,
  sheet,
  window_background,
  hud_window,
  full_screen_ui,
  tooltip,
  content_background,
  under_window_background,
  under_page_background,
  mica,
  mica_dark,
  mica_light,
  tabbed,
  tabbed_dark,
  tabbed_light,
  blur,
  acrylic,
};

inline constexpr std::array<std::string_view, 27> window_effect_names = {
    "appearanceBased",
    "light",
    "dark",
    "mediumLight",
    "ultraDark",
    "titlebar",
    "selection",
    "menu",
    "popover",
    "sidebar",
    "headerView",
    "sheet",
    "windowBackground",
    "hudWindow",
    "fullScreenUI",
    "tooltip",
    "contentBackground",
    "underWindowBackground",
    "underPageBackground",
    "mica",
    "micaDark",
    "micaLight",
    "tabbed",
    "tabbedDark",
    "tabbedLight",
    "blur",
    "acrylic",
};

enum class window_effects_state { follows_window_active_state, active, inactive };

inline constexpr std::array<std::string_view, 3> window_effects_state_names = {"followsWindowActiveState", "active",
                                                                               "inactive"};

struct window_effects_settings {
  std::vector<window_effect> effects;
  std::optional<window_effects_state> state;
  std::optional<double> radius;
  std::optional<rgba_color> color;
  bool operator==(const window_effects_settings&) const = default;
};

// null (none), an object with "effects" (required), "state", "radius" and
// "color", or an array of exactly those four values.
zs::result<std::optional<window_effects_settings>> read_window_effects(const nlohmann::json& value);

// The record as JSON with its keys, none as null (what the probe prints).
nlohmann::json window_effects_to_json(const window_effects_settings& effects);

}  // namespace zs
