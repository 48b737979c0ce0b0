/*
 * Turns a window_settings record into a JSON object with one camel-case key per field, the
 * counterpart of read_window_settings. Each unset optional becomes null, never a missing key. A
 * set colour becomes a four-number array, and each enumeration becomes its lower-case name. The
 * record is read and never changed.
 */
#include "window_shell/core/window_settings/window_settings.hpp"

namespace zs {
namespace {

using json = nlohmann::json;

// Wraps an optional field for output: the held value converted as nlohmann would convert it, or
// JSON null when the field is empty.
template <typename T>
json optional_value(const std::optional<T>& value) {
  return value ? json(*value) : json(nullptr);
}

// A set colour is written as [red, green, blue, alpha] in that order; an unset one is written as
// null.
json color_value(const std::optional<rgba_color>& color) {
  if (!color) return nullptr;
  return json::array({color->red, color->green, color->blue, color->alpha});
}

}  // namespace

json window_settings_to_json(const window_settings& s) {
  // Indexed by the enumerator's integer value, so these names must keep the declared order of
  // title_bar_style: visible is 0, transparent is 1, overlay is 2.
  static constexpr const char* title_bar_styles[] = {"visible", "transparent", "overlay"};
  // Same rule for background_throttling_policy: disabled is 0, suspend is 1, throttle is 2.
  static constexpr const char* throttling[] = {"disabled", "suspend", "throttle"};
  // The default nlohmann::json object keeps its members in a sorted map, so the output lists keys
  // in ascending byte order whatever order they are assigned in below.
  json out = json::object();
  out["label"] = s.label;
  out["create"] = s.create;
  // The page address is written as its text form, so a record built with the default application
  // path still gives a string here.
  out["url"] = page_address_text(s.url);
  out["userAgent"] = optional_value(s.user_agent);
  out["dragDropEnabled"] = s.drag_drop_enabled;
  out["center"] = s.center;
  out["x"] = optional_value(s.x);
  out["y"] = optional_value(s.y);
  out["width"] = s.width;
  out["height"] = s.height;
  out["minWidth"] = optional_value(s.min_width);
  out["minHeight"] = optional_value(s.min_height);
  out["maxWidth"] = optional_value(s.max_width);
  out["maxHeight"] = optional_value(s.max_height);
  out["resizable"] = s.resizable;
  out["maximizable"] = s.maximizable;
  out["minimizable"] = s.minimizable;
  out["closable"] = s.closable;
  out["title"] = s.title;
  out["fullscreen"] = s.fullscreen;
  out["focus"] = s.focus;
  out["transparent"] = s.transparent;
  out["maximized"] = s.maximized;
  out["visible"] = s.visible;
  out["decorations"] = s.decorations;
  out["alwaysOnBottom"] = s.always_on_bottom;
  out["alwaysOnTop"] = s.always_on_top;
  out["visibleOnAllWorkspaces"] = s.visible_on_all_workspaces;
  out["contentProtected"] = s.content_protected;
  out["skipTaskbar"] = s.skip_taskbar;
  out["windowClassname"] = optional_value(s.window_classname);
  // Any theme other than dark is written as "light"; an unset theme is null rather than a guess.
  out["theme"] = s.theme ? json(*s.theme == window_theme::dark ? "dark" : "light") : json(nullptr);
  // title_bar_style is not optional, so this key is always a string. For example, overlay (value
  // 2) gives "overlay".
  out["titleBarStyle"] = title_bar_styles[static_cast<int>(s.title_bar_style)];
  out["hiddenTitle"] = s.hidden_title;
  out["acceptFirstMouse"] = s.accept_first_mouse;
  out["tabbingIdentifier"] = optional_value(s.tabbing_identifier);
  out["additionalBrowserArgs"] = optional_value(s.additional_browser_args);
  out["shadow"] = s.shadow;
  // Nested effects are written by their own serializer. A record without effects gives null here.
  out["windowEffects"] = s.window_effects ? window_effects_to_json(*s.window_effects) : json(nullptr);
  out["incognito"] = s.incognito;
  out["parent"] = optional_value(s.parent);
  out["proxyUrl"] = optional_value(s.proxy_url);
  out["zoomHotkeysEnabled"] = s.zoom_hotkeys_enabled;
  out["browserExtensionsEnabled"] = s.browser_extensions_enabled;
  out["useHttpsScheme"] = s.use_https_scheme;
  out["devtools"] = optional_value(s.devtools);
  out["backgroundColor"] = color_value(s.background_color);
  // Like the theme, this stays null when unset. For example, throttle (value 2) gives "throttle".
  out["backgroundThrottling"] =
      s.background_throttling ? json(throttling[static_cast<int>(*s.background_throttling)]) : json(nullptr);
  return out;
}

}  // namespace zs
