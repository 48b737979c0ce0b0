/*
 * Reads window effects from null, an object or a four-element array, and writes them back as JSON.
 * effects_keys and part_readers share one order, so a key's index picks its reader in the object
 * form and an element's position picks it in the array form. Names become enumerators by their
 * index in the name tables.
 */
#include "window_shell/core/window_settings/window_effects.hpp"

#include <string>

#include "window_shell/core/arguments/found.hpp"
#include "window_shell/core/window_settings/error_texts.hpp"

namespace zs {
namespace {

namespace errors = window_settings_errors;
using json = nlohmann::json;

constexpr std::array<std::string_view, 4> effects_keys = {"effects", "state", "radius", "color"};

// A name's index becomes the enumerator with that value, so each names array must follow its
// enum's order.
template <typename E, std::size_t N>
std::optional<E> find_name(const std::array<std::string_view, N>& names, std::string_view text) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == text) return static_cast<E>(i);
  return std::nullopt;
}

std::optional<std::string> read_effects(const json& value, window_effects_settings& out) {
  // The effects part has no null form: null is refused as not a sequence.
  if (!value.is_array()) return zs::invalid_type_text(value, errors::expect_sequence);
  for (const auto& element : value) {
    if (!element.is_string()) return zs::invalid_type_text(element, errors::expect_effect);
    const auto& name = element.get_ref<const std::string&>();
    auto effect = find_name<window_effect>(window_effect_names, name);
    if (!effect) return errors::unknown_variant(name, window_effect_names);
    // Names are appended as given: an empty list is taken, and a repeated name is kept twice.
    out.effects.push_back(*effect);
  }
  return std::nullopt;
}

std::optional<std::string> read_state(const json& value, window_effects_settings& out) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) return zs::invalid_type_text(value, errors::expect_effects_state);
  const auto& name = value.get_ref<const std::string&>();
  auto state = find_name<window_effects_state>(window_effects_state_names, name);
  if (!state) return errors::unknown_variant(name, window_effects_state_names);
  out.state = *state;
  return std::nullopt;
}

std::optional<std::string> read_radius(const json& value, window_effects_settings& out) {
  if (value.is_null()) return std::nullopt;
  // Any JSON number is stored as a double; no range is checked here.
  if (!value.is_number()) return zs::invalid_type_text(value, errors::expect_f64);
  out.radius = value.get<double>();
  return std::nullopt;
}

std::optional<std::string> read_effects_color(const json& value, window_effects_settings& out) {
  // read_color turns null into an empty colour, so a null colour is no error.
  auto color = read_color(value);
  if (!color.ok()) return color.failure().text;
  out.color = color.value();
  return std::nullopt;
}

using part_reader = std::optional<std::string> (*)(const json&, window_effects_settings&);
constexpr std::array<part_reader, 4> part_readers = {read_effects, read_state, read_radius, read_effects_color};

}  // namespace

zs::result<std::optional<window_effects_settings>> read_window_effects(const json& value) {
  using result = zs::result<std::optional<window_effects_settings>>;
  window_effects_settings out;
  if (value.is_null()) return result(std::nullopt);
  if (value.is_object()) {
    bool has_effects = false;
    // The JSON layer keeps one member per key, so no part can be met twice.
    for (const auto& [key, member] : value.items()) {
      std::size_t part = 0;
      while (part < effects_keys.size() && effects_keys[part] != key) ++part;
      if (part == effects_keys.size()) return zs::error{errors::unknown_field(key, effects_keys)};
      if (auto failure = part_readers[part](member, out)) return zs::error{*failure};
      if (part == 0) has_effects = true;
    }
    // Other parts alone are not enough: {"radius": 4} is refused for the missing "effects".
    if (!has_effects) return zs::error{errors::missing_field("effects")};
    return result(std::move(out));
  }
  if (value.is_array()) {
    for (std::size_t part = 0; part < part_readers.size(); ++part) {
      // Exactly four values are needed: with three, part 3 is past the end, and the refusal
      // reports length 3.
      if (part >= value.size()) return zs::error{errors::invalid_length(value.size(), errors::expect_effects_elements)};
      if (auto failure = part_readers[part](value[part], out)) return zs::error{*failure};
    }
    // Checked after all four parts are read, so a faulty value among them is reported before the
    // excess.
    if (value.size() > part_readers.size())
      return zs::error{errors::invalid_length(value.size(), errors::expect_fewer_elements)};
    return result(std::move(out));
  }
  return zs::error{zs::invalid_type_text(value, errors::expect_effects)};
}

json window_effects_to_json(const window_effects_settings& effects) {
  // Every key is written, an absent part as null, with names looked up by enumerator index and the
  // colour as four integers; read_window_effects accepts the result in its object form.
  json out = json::object();
  json names = json::array();
  for (auto effect : effects.effects)
    names.push_back(std::string(window_effect_names[static_cast<std::size_t>(effect)]));
  out["effects"] = std::move(names);
  out["state"] = effects.state ? json(std::string(window_effects_state_names[static_cast<std::size_t>(*effects.state)]))
                               : json(nullptr);
  out["radius"] = effects.radius ? json(*effects.radius) : json(nullptr);
  out["color"] =
      effects.color ? json::array({effects.color->red, effects.color->green, effects.color->blue, effects.color->alpha})
                    : json(nullptr);
  return out;
}

}  // namespace zs
