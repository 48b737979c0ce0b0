// The ASCII classes go by byte value: the same as the C locale's for the 128
// ASCII bytes, and no byte above them is a letter, digit or case pair, whatever
// locale the process runs in and whether char is signed.
#include "window_shell/core/base/ascii.hpp"

#include <gtest/gtest.h>

#include <cctype>

TEST(ascii, classes_agree_with_the_c_locale_and_stop_at_ascii) {
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    const bool in_ascii = byte < 0x80;
    EXPECT_EQ(zs::ascii::is_alpha(c), in_ascii && std::isalpha(byte) != 0) << byte;
    EXPECT_EQ(zs::ascii::is_digit(c), in_ascii && std::isdigit(byte) != 0) << byte;
    EXPECT_EQ(zs::ascii::is_hex(c), in_ascii && std::isxdigit(byte) != 0) << byte;
    EXPECT_EQ(zs::ascii::is_alphanumeric(c), in_ascii && std::isalnum(byte) != 0) << byte;
    EXPECT_EQ(zs::ascii::to_lower(c), in_ascii ? static_cast<char>(std::tolower(byte)) : c) << byte;
    EXPECT_EQ(zs::ascii::to_upper(c), in_ascii ? static_cast<char>(std::toupper(byte)) : c) << byte;
    EXPECT_EQ(zs::ascii::hex_value(c) >= 0, zs::ascii::is_hex(c)) << byte;
  }
  EXPECT_EQ(zs::ascii::hex_value('7'), 7);
  EXPECT_EQ(zs::ascii::hex_value('a'), 10);
  EXPECT_EQ(zs::ascii::hex_value('F'), 15);
}
