/*
 * Reads a window's settings from JSON given either as an object keyed by field name or as an array
 * listing the values in the order of the fields table. Each table row pairs a camel-case key and
 * an optional hyphenated alias with a reader that checks one JSON value and writes it into one
 * member of a window_settings. read_object looks rows up by key, and read_array walks them by
 * position. Both start from default settings whose title is the caller's default, so a field that
 * is absent, or null where its reader allows null, keeps its default. The first refusal ends the
 * read, and its text is the whole error.
 */
#include <array>
#include <string>

#include "window_shell/core/arguments/found.hpp"
#include "window_shell/core/window_settings/error_texts.hpp"
#include "window_shell/core/window_settings/text_rules.hpp"
#include "window_shell/core/window_settings/window_limits.hpp"
#include "window_shell/core/window_settings/window_settings.hpp"

namespace zs {
namespace {

namespace errors = window_settings_errors;
using json = nlohmann::json;
using failure = std::optional<std::string>;
using field_reader = failure (*)(const json&, window_settings&);

// Value rules, one per type of field.

template <auto member>
failure read_bool(const json& value, window_settings& out) {
  // Only a JSON boolean is taken; null is refused here, and only the read_optional_ variants let
  // null through.
  if (!value.is_boolean()) return zs::invalid_type_text(value, errors::expect_bool);
  out.*member = value.get<bool>();
  return std::nullopt;
}

template <auto member>
failure read_optional_bool(const json& value, window_settings& out) {
  // Null writes nothing, so the member keeps the value it had in the defaults.
  if (value.is_null()) return std::nullopt;
  return read_bool<member>(value, out);
}

template <auto member>
failure read_f64(const json& value, window_settings& out) {
  // Integers and floating numbers alike pass is_number and are converted to double.
  if (!value.is_number()) return zs::invalid_type_text(value, errors::expect_f64);
  out.*member = value.get<double>();
  return std::nullopt;
}

// A size or a position: a number, then within its limits (window_limits.hpp),
// so that no page can make the windowing system allocate without bound.
template <auto member, bool (*within)(double), const std::string_view* expected>
failure read_bounded(const json& value, window_settings& out) {
  // The member is written before the range check, but a value out of range is still refused, and
  // the settings holding it are dropped with the error. For example, width 20000 is stored, fails
  // is_size, and the result is invalid_value with "a size from 0 to 16384".
  if (auto fault = read_f64<member>(value, out)) return fault;
  if (!within(value.get<double>())) return errors::invalid_value(value, *expected);
  return std::nullopt;
}

template <auto member, bool (*within)(double), const std::string_view* expected>
failure read_optional_bounded(const json& value, window_settings& out) {
  // Null leaves the member at its default without any range check.
  if (value.is_null()) return std::nullopt;
  return read_bounded<member, within, expected>(value, out);
}

template <auto member>
failure read_size(const json& value, window_settings& out) {
  return read_bounded<member, window_limits::is_size, &window_limits::expect_size>(value, out);
}

template <auto member>
failure read_optional_size(const json& value, window_settings& out) {
  return read_optional_bounded<member, window_limits::is_size, &window_limits::expect_size>(value, out);
}

template <auto member>
failure read_optional_position(const json& value, window_settings& out) {
  return read_optional_bounded<member, window_limits::is_position, &window_limits::expect_position>(value, out);
}

template <auto member>
failure read_text(const json& value, window_settings& out) {
  if (!value.is_string()) return zs::invalid_type_text(value, errors::expect_string);
  out.*member = value.get<std::string>();
  return std::nullopt;
}

template <auto member>
failure read_optional_text(const json& value, window_settings& out) {
  if (value.is_null()) return std::nullopt;
  return read_text<member>(value, out);
}

// A text that reaches the windowing system: within its length limit
// (window_limits.hpp).
template <auto member, std::size_t min, std::size_t max, const std::string_view* expected>
failure read_bounded_text(const json& value, window_settings& out) {
  if (!value.is_string()) return zs::invalid_type_text(value, errors::expect_string);
  // The length is counted in bytes of the UTF-8 text before anything is stored; with min 1, as for
  // labels, an empty string is refused.
  if (auto fault = errors::length_fault(value.get_ref<const std::string&>().size(), min, max, *expected)) return fault;
  out.*member = value.get<std::string>();
  return std::nullopt;
}

template <auto member, std::size_t min, std::size_t max, const std::string_view* expected>
failure read_optional_bounded_text(const json& value, window_settings& out) {
  if (value.is_null()) return std::nullopt;
  return read_bounded_text<member, min, max, expected>(value, out);
}

failure read_url(const json& value, window_settings& out) {
  // Only a string has a length to check, and it is checked before read_page_address parses it; any
  // other JSON type goes on to read_page_address, which refuses it.
  if (value.is_string())
    if (auto fault = errors::length_fault(value.get_ref<const std::string&>().size(), 0,
                                          window_limits::max_address_bytes, window_limits::expect_address))
      return fault;
  auto address = read_page_address(value);
  // The failure text of read_page_address is passed on unchanged; the url field has no null form.
  if (!address.ok()) return address.failure().text;
  out.url = std::move(address.value());
  return std::nullopt;
}

// Any text is a theme: only "dark" (in any case) asks for the dark one.
failure read_theme(const json& value, window_settings& out) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) return zs::invalid_type_text(value, errors::expect_string);
  // The comparison is on the lower-cased text, so "Dark" and "DARK" choose dark, while "blue" or
  // "" choose light rather than being refused.
  out.theme =
      text_rules::lower_case(value.get_ref<const std::string&>()) == "dark" ? window_theme::dark : window_theme::light;
  return std::nullopt;
}

// Unlike theme, the style is no optional: null is refused like a number.
failure read_title_bar_style(const json& value, window_settings& out) {
  if (!value.is_string()) return zs::invalid_type_text(value, errors::expect_string);
  auto lowered = text_rules::lower_case(value.get_ref<const std::string&>());
  // Unknown names are not refused: "Overlay" gives overlay, while "hidden" falls through to
  // visible.
  if (lowered == "transparent")
    out.title_bar_style = title_bar_style::transparent;
  else if (lowered == "overlay")
    out.title_bar_style = title_bar_style::overlay;
  else
    out.title_bar_style = title_bar_style::visible;
  return std::nullopt;
}

// A name's index here becomes the policy enumerator with that value, so this order fixes which
// name picks which policy.
constexpr std::array<std::string_view, 3> throttling_names = {"disabled", "suspend", "throttle"};

std::optional<background_throttling_policy> throttling_by_name(std::string_view name) {
  for (std::size_t i = 0; i < throttling_names.size(); ++i)
    if (throttling_names[i] == name) return static_cast<background_throttling_policy>(i);
  return std::nullopt;
}

// The policy is a text, or an object naming it as its only key with a null
// value.
failure read_background_throttling(const json& value, window_settings& out) {
  if (value.is_null()) return std::nullopt;
  if (value.is_string()) {
    const auto& name = value.get_ref<const std::string&>();
    auto policy = throttling_by_name(name);
    if (!policy) return errors::unknown_variant(name, throttling_names);
    out.background_throttling = *policy;
    return std::nullopt;
  }
  // The object form accepts {"suspend": null}; an object with a non-null value, a second key or an
  // unknown key falls through to the general type error rather than unknown_variant.
  if (value.is_object() && value.size() == 1 && value.begin().value().is_null()) {
    if (auto policy = throttling_by_name(value.begin().key())) {
      out.background_throttling = *policy;
      return std::nullopt;
    }
  }
  return zs::invalid_type_text(value, errors::expect_throttling);
}

failure read_proxy_url(const json& value, window_settings& out) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) return zs::invalid_type_text(value, errors::expect_url);
  const auto& text = value.get_ref<const std::string&>();
  auto parsed = text_rules::parse_absolute_address(text);
  // The refusal is the parser's reason followed by the quoted text.
  if (!parsed.ok()) return parsed.failure().text + ": " + zs::quoted_text(text);
  // The parser's serialized href is stored, not the text as given.
  out.proxy_url = parsed->href();
  return std::nullopt;
}

failure read_effects_field(const json& value, window_settings& out) {
  // read_window_effects turns null into an empty optional, so null stores no effects instead of
  // being refused.
  auto effects = read_window_effects(value);
  if (!effects.ok()) return effects.failure().text;
  out.window_effects = std::move(effects.value());
  return std::nullopt;
}

failure read_background_color(const json& value, window_settings& out) {
  // As with effects, null from read_color stores no colour.
  auto color = read_color(value);
  if (!color.ok()) return color.failure().text;
  out.background_color = color.value();
  return std::nullopt;
}

// One row per window setting; its index in fields is also its position in the array form.
struct field {
  std::string_view key;         // camel case, or the only key
  std::string_view hyphenated;  // empty when the field has one key
  field_reader read;
  bool array_default;  // an array that ends before this field leaves it at its default
};

using s = window_settings;
namespace wl = window_limits;

// There are 48 rows, and 23 carry a hyphenated alias. Rows with array_default false sit at indexes
// 3, 6, 7, 10 to 13, 30, 31, 40, 41, 45 and 46, so backgroundThrottling is the only field an array
// may leave off.
constexpr std::array<field, 48> fields = {{
    {"label", "", read_bounded_text<&s::label, 1, wl::max_label_bytes, &wl::expect_label>, true},
    {"create", "", read_bool<&s::create>, true},
    {"url", "", read_url, true},
    {"userAgent", "user-agent", read_optional_text<&s::user_agent>, false},
    {"dragDropEnabled", "drag-drop-enabled", read_bool<&s::drag_drop_enabled>, true},
    {"center", "", read_bool<&s::center>, true},
    {"x", "", read_optional_position<&s::x>, false},
    {"y", "", read_optional_position<&s::y>, false},
    {"width", "", read_size<&s::width>, true},
    {"height", "", read_size<&s::height>, true},
    {"minWidth", "min-width", read_optional_size<&s::min_width>, false},
    {"minHeight", "min-height", read_optional_size<&s::min_height>, false},
    {"maxWidth", "max-width", read_optional_size<&s::max_width>, false},
    {"maxHeight", "max-height", read_optional_size<&s::max_height>, false},
    {"resizable", "", read_bool<&s::resizable>, true},
    {"maximizable", "", read_bool<&s::maximizable>, true},
    {"minimizable", "", read_bool<&s::minimizable>, true},
    {"closable", "", read_bool<&s::closable>, true},
    {"title", "", read_bounded_text<&s::title, 0, wl::max_title_bytes, &wl::expect_title>, true},
    {"fullscreen", "", read_bool<&s::fullscreen>, true},
    {"focus", "", read_bool<&s::focus>, true},
    {"transparent", "", read_bool<&s::transparent>, true},
    {"maximized", "", read_bool<&s::maximized>, true},
    {"visible", "", read_bool<&s::visible>, true},
    {"decorations", "", read_bool<&s::decorations>, true},
    {"alwaysOnBottom", "always-on-bottom", read_bool<&s::always_on_bottom>, true},
    {"alwaysOnTop", "always-on-top", read_bool<&s::always_on_top>, true},
    {"visibleOnAllWorkspaces", "visible-on-all-workspaces", read_bool<&s::visible_on_all_workspaces>, true},
    {"contentProtected", "content-protected", read_bool<&s::content_protected>, true},
    {"skipTaskbar", "skip-taskbar", read_bool<&s::skip_taskbar>, true},
    {"windowClassname", "",
     read_optional_bounded_text<&s::window_classname, 0, wl::max_label_bytes, &wl::expect_class_name>, false},
    {"theme", "", read_theme, false},
    {"titleBarStyle", "title-bar-style", read_title_bar_style, true},
    {"hiddenTitle", "hidden-title", read_bool<&s::hidden_title>, true},
    {"acceptFirstMouse", "accept-first-mouse", read_bool<&s::accept_first_mouse>, true},
    {"tabbingIdentifier", "tabbing-identifier", read_optional_text<&s::tabbing_identifier>, true},
    {"additionalBrowserArgs", "additional-browser-args", read_optional_text<&s::additional_browser_args>, true},
    {"shadow", "", read_bool<&s::shadow>, true},
    {"windowEffects", "window-effects", read_effects_field, true},
    {"incognito", "", read_bool<&s::incognito>, true},
    {"parent", "", read_optional_text<&s::parent>, false},
    {"proxyUrl", "proxy-url", read_proxy_url, false},
    {"zoomHotkeysEnabled", "zoom-hotkeys-enabled", read_bool<&s::zoom_hotkeys_enabled>, true},
    {"browserExtensionsEnabled", "browser-extensions-enabled", read_bool<&s::browser_extensions_enabled>, true},
    {"useHttpsScheme", "use-https-scheme", read_bool<&s::use_https_scheme>, true},
    {"devtools", "", read_optional_bool<&s::devtools>, false},
    {"backgroundColor", "background-color", read_background_color, false},
    {"backgroundThrottling", "background-throttling", read_background_throttling, true},
}};

// The 71 keys in the order the unknown-key error lists them: each field's
// hyphenated key before its camel-case key.
constexpr std::array<std::string_view, 71> all_keys = [] {
  // 71 is the 48 rows plus their 23 hyphenated aliases; adding or removing an alias means changing
  // the count in both places it is written.
  std::array<std::string_view, 71> keys{};
  std::size_t n = 0;
  for (const auto& f : fields) {
    if (!f.hyphenated.empty()) keys[n++] = f.hyphenated;
    keys[n++] = f.key;
  }
  return keys;
}();

// Both spellings map to the same row index, which read_object relies on to catch a field given
// twice.
std::optional<std::size_t> field_of_key(std::string_view key) {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].key == key || (!fields[i].hyphenated.empty() && fields[i].hyphenated == key)) return i;
  return std::nullopt;
}

zs::result<window_settings> read_object(const json& value, window_settings out) {
  std::array<bool, fields.size()> seen{};
  // Members come in the JSON object's iteration order, which for nlohmann::json is sorted by key,
  // so when several members are faulty the one reported is the first in that order.
  for (const auto& [key, member] : value.items()) {
    auto index = field_of_key(key);
    if (!index) return zs::error{errors::unknown_field(key, all_keys)};
    // Because both spellings share a row, {"userAgent": "a", "user-agent": "b"} is refused as a
    // duplicate named by its camel-case key.
    if (seen[*index]) return zs::error{errors::duplicate_field(fields[*index].key)};
    seen[*index] = true;
    // A fault returns at once, leaving later members unread.
    if (auto fault = fields[*index].read(member, out)) return zs::error{std::move(*fault)};
  }
  return out;
}

zs::result<window_settings> read_array(const json& value, window_settings out) {
  // The array must hold 47 or 48 values: every shorter array reaches, at or before index 46
  // (backgroundColor), a row whose array_default is false.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Example: a 3-element array reads label, create and url, then at i = 3 meets userAgent, whose
    // array_default is false, and is refused as invalid_length(3, ...). A 47-element array leaves
    // off only backgroundThrottling, which keeps its default.
    if (i >= value.size()) {
      if (fields[i].array_default) continue;
      return zs::error{errors::invalid_length(i, errors::expect_settings_elements)};
    }
    if (auto fault = fields[i].read(value[i], out)) return zs::error{std::move(*fault)};
  }
  // Checked only after all 48 rows are read, so a faulty value among them is reported before the
  // excess, which is reported with the array's full length.
  if (value.size() > fields.size())
    return zs::error{errors::invalid_length(value.size(), errors::expect_fewer_elements)};
  return out;
}

}  // namespace

// The caller's default title goes into the defaults first, so it stands whenever the input sets no
// title.
zs::result<window_settings> read_window_settings(const json& value, std::string_view default_title) {
  window_settings defaults;
  defaults.title = default_title;
  if (value.is_object()) return read_object(value, std::move(defaults));
  if (value.is_array()) return read_array(value, std::move(defaults));
  // Any JSON other than an object or an array, null included, is refused.
  return zs::error{zs::invalid_type_text(value, errors::expect_settings)};
}

}  // namespace zs
