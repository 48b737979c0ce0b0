// A colour of four 8-bit components, and the forms a page may give it in.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "window_shell/core/base/result.hpp"

namespace zs {

struct rgba_color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
  bool operator==(const rgba_color&) const = default;
};

// null (none), a hex text, an array of three or four components, or an object
// with red, green, blue and an optional alpha.
zs::result<std::optional<rgba_color>> read_color(const nlohmann::json& value);

// "#rgb", "#rrggbb" or "#rrggbbaa", the "#" optional, white space around it
// ignored.
zs::result<rgba_color> parse_hex_color(std::string_view text);

inline constexpr std::string_view hex_color_length_text =
    "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or "
    "#ffffffff";
inline constexpr std::string_view hex_color_digit_text = "invalid digit found in string";
inline constexpr std::string_view color_no_form_text = "data did not match any form of color";

}  // namespace zs
