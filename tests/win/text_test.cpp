#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_shell/win32/utf16.hpp"

TEST(utf16, converts_and_replaces_malformed_input) {
  struct row {
    std::string input;
    std::u16string expected;
  };
  const std::vector<row> rows = {
      {"", u""},
      {"https://a b/", u"https://a b/"},
      {"\xE7\xA1\xAE\xE8\xAE\xA4", u"\u786E\u8BA4"},  // 确认
      {"\xC3\xBC", u"\u00FC"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},  // beyond the basic plane: a surrogate pair
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"\xFF", u"\uFFFD"},
      {"\xC3", u"\uFFFD"},                                // cut short at the end
      {"\xE7\xA1x", u"\uFFFDx"},                          // cut short, the next byte kept
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate is refused
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
  };
  for (const auto& r : rows) {
    EXPECT_EQ(zs::win32::to_utf16(r.input), r.expected) << r.input;
  }
}
