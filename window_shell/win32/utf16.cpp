/*
 * Converts UTF-8 to UTF-16 through the core's utf8_to_utf16; to_wide copies those units into a
 * wchar_t string.
 */
#include "window_shell/win32/utf16.hpp"

#include "window_shell/core/base/utf8.hpp"

namespace zs::win32 {

std::u16string to_utf16(std::string_view text) { return utf8_to_utf16(text); }

#ifdef _WIN32
std::wstring to_wide(std::string_view text) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  const std::u16string units = to_utf16(text);
  return std::wstring(units.begin(), units.end());
}
#endif

}  // namespace zs::win32
