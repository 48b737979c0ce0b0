#include "window_shell/win32/utf16.hpp"

#include <cstdint>

namespace zs::win32 {

std::u16string to_utf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    std::size_t needed = 0;
    char32_t code = 0;
    unsigned char lower = 0x80, upper = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      needed = 1;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      needed = 2;
      code = lead & 0x0F;
      if (lead == 0xE0) lower = 0xA0;
      if (lead == 0xED) upper = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      needed = 3;
      code = lead & 0x07;
      if (lead == 0xF0) lower = 0x90;
      if (lead == 0xF4) upper = 0x8F;
    } else {
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    ++i;
    bool complete = true;
    for (std::size_t k = 0; k < needed; ++k) {
      if (i >= size || bytes[i] < lower || bytes[i] > upper) {
        complete = false;
        break;
      }
      code = (code << 6) | (bytes[i] & 0x3F);
      lower = 0x80;
      upper = 0xBF;
      ++i;
    }
    if (!complete) {
      // The byte that broke the sequence starts the next one.
      out.push_back(u'\uFFFD');
      continue;
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(code));
    }
  }
  return out;
}

#ifdef _WIN32
std::wstring to_wide(std::string_view text) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t));
  const std::u16string units = to_utf16(text);
  return std::wstring(units.begin(), units.end());
}
#endif

}  // namespace zs::win32
