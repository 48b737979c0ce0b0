/*
 * Turns a page's colour value into an rgba_color. Null means no colour, a string goes through
 * parse_hex_color, and an array or an object goes through component, which takes only JSON
 * integers from 0 to 255. Hex-text refusals carry the length or digit text, and every other
 * refusal is color_no_form_text.
 */
#include "window_shell/core/window_settings/rgba_color.hpp"

#include <string>

#include "window_shell/core/base/ascii.hpp"
#include "window_shell/core/window_settings/text_rules.hpp"

namespace zs {
namespace {

zs::error no_form() { return zs::error{std::string(color_no_form_text)}; }

// A JSON integer from 0 to 255; a number with a fraction or an exponent is no
// integer here, whatever its value.
std::optional<std::uint8_t> component(const nlohmann::json& value) {
  // nlohmann::json keeps non-negative integers as unsigned and negative ones as signed, so 255.0
  // or 1e2, stored as floating numbers, are refused, and -1 fails the range check.
  if (value.is_number_unsigned()) {
    auto n = value.get<std::uint64_t>();
    if (n <= 255) return static_cast<std::uint8_t>(n);
  } else if (value.is_number_integer()) {
    auto n = value.get<std::int64_t>();
    if (n >= 0 && n <= 255) return static_cast<std::uint8_t>(n);
  }
  return std::nullopt;
}

using zs::ascii::hex_value;

}  // namespace

zs::result<rgba_color> parse_hex_color(std::string_view text) {
  auto digits = text_rules::trim_white_space(text);
  // Only one leading "#" is removed, after trimming: " #fff " is taken, while "##fff" leaves four
  // characters and fails the length check.
  if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
  std::string full;
  switch (digits.size()) {
    case 3:
      // Each digit is doubled and an opaque alpha added: "abc" becomes "aabbccff".
      for (char c : digits) full.append(2, c);
      full += "ff";
      break;
    case 6:
      full = std::string(digits) + "FF";
      break;
    case 8:
      full = std::string(digits);
      break;
    default:
      return zs::error{std::string(hex_color_length_text)};
  }
  std::uint8_t parts[4];
  for (int i = 0; i < 4; ++i) {
    // Two characters make one byte: "7f" is 7 × 16 + 15 = 127. Any character for which hex_value
    // gives a negative result refuses the whole text.
    int high = hex_value(full[2 * i]);
    int low = hex_value(full[2 * i + 1]);
    if (high < 0 || low < 0) return zs::error{std::string(hex_color_digit_text)};
    parts[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return rgba_color{parts[0], parts[1], parts[2], parts[3]};
}

zs::result<std::optional<rgba_color>> read_color(const nlohmann::json& value) {
  using result = zs::result<std::optional<rgba_color>>;
  if (value.is_null()) return result(std::nullopt);
  if (value.is_string()) {
    ZS_TRY(parsed, parse_hex_color(value.get_ref<const std::string&>()));
    return result(parsed.value());
  }
  if (value.is_array()) {
    // Three components leave alpha at 255; two or five are refused.
    if (value.size() != 3 && value.size() != 4) return no_form();
    std::uint8_t parts[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < value.size(); ++i) {
      auto part = component(value[i]);
      if (!part) return no_form();
      parts[i] = *part;
    }
    return result(rgba_color{parts[0], parts[1], parts[2], parts[3]});
  }
  if (value.is_object()) {
    std::uint8_t parts[4] = {0, 0, 0, 255};
    static constexpr const char* names[4] = {"red", "green", "blue", "alpha"};
    // Only these four keys are looked up; other keys of the object are ignored.
    for (int i = 0; i < 4; ++i) {
      auto member = value.find(names[i]);
      // An absent or null alpha is opaque; the three colours must be there.
      if (member == value.end() || (i == 3 && member->is_null())) {
        if (i < 3) return no_form();
        continue;
      }
      auto part = component(*member);
      if (!part) return no_form();
      parts[i] = *part;
    }
    return result(rgba_color{parts[0], parts[1], parts[2], parts[3]});
  }
  return no_form();
}

}  // namespace zs
