// ASCII character classes and case mapping, as the URL and URL Pattern
// standards and the formats we read define them: by byte value alone, never
// by locale (std::isalpha and friends depend on it, and are undefined for
// negative chars).
#pragma once

namespace zs::ascii {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_upper_alpha(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_lower_alpha(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_alpha(char c) { return is_upper_alpha(c) || is_lower_alpha(c); }
constexpr bool is_alphanumeric(char c) { return is_alpha(c) || is_digit(c); }
constexpr bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The value of a hex digit, or -1 when the character is none.
constexpr int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr char to_lower(char c) { return is_upper_alpha(c) ? static_cast<char>(c + ('a' - 'A')) : c; }
constexpr char to_upper(char c) { return is_lower_alpha(c) ? static_cast<char>(c - ('a' - 'A')) : c; }

}  // namespace zs::ascii
