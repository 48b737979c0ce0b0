/*
 * Builds the fixed refusal texts for window options. The field, variant and length texts each end
 * in ", expected" followed by a description, and unknown_field and unknown_variant list the
 * accepted names through one_of.
 */
#include "window_shell/core/window_settings/error_texts.hpp"

#include <cmath>

#include "window_shell/core/arguments/found.hpp"

namespace zs::window_settings_errors {

std::string one_of(std::span<const std::string_view> names) {
  std::string text = "one of ";
  bool first = true;
  for (auto name : names) {
    // The separator goes before every name but the first, so {"a", "b"} gives "one of `a`, `b`".
    // An empty list leaves just "one of ".
    if (!first) text += ", ";
    first = false;
    text += '`';
    text += name;
    text += '`';
  }
  return text;
}

std::string unknown_field(std::string_view key, std::span<const std::string_view> keys) {
  return "unknown field `" + std::string(key) + "`, expected " + one_of(keys);
}

std::string duplicate_field(std::string_view name) { return "duplicate field `" + std::string(name) + "`"; }

std::string missing_field(std::string_view name) { return "missing field `" + std::string(name) + "`"; }

std::string unknown_variant(std::string_view text, std::span<const std::string_view> names) {
  return "unknown variant `" + std::string(text) + "`, expected " + one_of(names);
}

std::string invalid_length(std::size_t count, std::string_view expected) {
  return "invalid length " + std::to_string(count) + ", expected " + std::string(expected);
}

std::string invalid_value(const nlohmann::json& found, std::string_view expected) {
  std::string text = "invalid value: ";
  // Non-finite floats are named here rather than passed to describe_found.
  if (found.is_number_float() && !std::isfinite(found.get<double>())) {
    const double number = found.get<double>();
    text += std::isnan(number) ? "floating point `NaN`" : number > 0 ? "floating point `inf`" : "floating point `-inf`";
  } else {
    text += zs::describe_found(found);
  }
  text += ", expected ";
  text += expected;
  return text;
}

std::optional<std::string> length_fault(std::size_t bytes, std::size_t min, std::size_t max,
                                        std::string_view expected) {
  // Both limits are inclusive: with min 1 and max 10, a 10-byte text passes and a 0-byte text
  // gives "invalid length 0, expected " followed by the description.
  if (bytes >= min && bytes <= max) return std::nullopt;
  return invalid_length(bytes, expected);
}

}  // namespace zs::window_settings_errors
