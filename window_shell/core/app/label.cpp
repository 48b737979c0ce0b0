/*
 * Checks a window label: its byte length first, then each UTF-8 code point against the allowed
 * set.
 */
#include "window_shell/core/app/label.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "window_shell/core/window_settings/window_limits.hpp"

namespace zs {

bool is_valid_label(std::string_view label) {
  if (!window_limits::is_label_length(label.size())) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(label.data());
  const auto length = static_cast<int32_t>(label.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    // U8_NEXT gives a negative code point for a malformed or cut-off sequence, so bad UTF-8 fails
    // here.
    if (c < 0) return false;
    if (c == '-' || c == '/' || c == ':' || c == '_') continue;
    // Letters and digits in the Unicode sense: alphabetic, or any kind of number.
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) continue;
    const auto type = u_charType(c);
    // A Roman numeral such as "Ⅻ" passes as a letter number; a space matches no case and fails.
    if (type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER) continue;
    return false;
  }
  return true;
}

}  // namespace zs
