// The one UTF-8 decoder: every ill-formed sequence becomes U+FFFD exactly as
// the Encoding Standard's decoder replaces it (its maximal subpart, the byte
// that broke it starting over).
#include "window_shell/core/base/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string fffd = "\xEF\xBF\xBD";

std::string times(int n, const std::string& s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(utf8, replaces_each_ill_formed_sequence_once) {
  struct row {
    std::string input;
    std::string expected;
  };
  const std::vector<row> rows = {
      {"", ""},
      {"plain", "plain"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"\xC3\xBC\xE7\xA1\xAE\xF0\x9F\x98\x80", "\xC3\xBC\xE7\xA1\xAE\xF0\x9F\x98\x80"},
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},  // U+10FFFF, the last code point
      {"\xEF\xBF\xBD", fffd},
      // Overlong forms: the lead byte admits no such second byte.
      {"\xC0\x80", times(2, fffd)},
      {"\xC1\xBF", times(2, fffd)},
      {"\xE0\x80\x80", times(3, fffd)},
      {"\xE0\x9F\xBF", times(3, fffd)},
      {"\xF0\x80\x80\x80", times(4, fffd)},
      {"\xF0\x8F\xBF\xBF", times(4, fffd)},
      // Encoded surrogates, and values past U+10FFFF.
      {"\xED\xA0\x80", times(3, fffd)},
      {"\xED\xBF\xBF", times(3, fffd)},
      {"\xF4\x90\x80\x80", times(4, fffd)},
      {"\xF5\x80\x80\x80", times(4, fffd)},
      {"\xFE\xFF", times(2, fffd)},
      // Lone continuation bytes.
      {"\x80", fffd},
      {"a\x80\xBF"
       "b",
       "a" + times(2, fffd) + "b"},
      // Cut short at the end: what was read of the sequence is one U+FFFD.
      {"\xC3", fffd},
      {"\xE2\x82", fffd},
      {"\xF0\x9F\x98", fffd},
      {"a\xF0\x9F\x98", "a" + fffd},
      // Cut short by the next character, which is kept.
      {"\xE2\x82x", fffd + "x"},
      {"\xF0\x9F\x98\xC3\xBC", fffd + "\xC3\xBC"},
      {"\xE1\x80\xE1\x80\x80", fffd + "\xE1\x80\x80"},
      {"\xF0\x9F\xF0\x9F\x98\x80", fffd + "\xF0\x9F\x98\x80"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(zs::utf8_lossy(r.input), r.expected) << testing::PrintToString(r.input);
    EXPECT_EQ(zs::is_valid_utf8(r.input), r.input == r.expected) << testing::PrintToString(r.input);
  }
}

TEST(utf8, text_from_utf16_may_count_an_encoded_surrogate_as_one_replacement) {
  const std::string fffd = "\xEF\xBF\xBD";
  const auto one = zs::surrogate_bytes::replaced_as_one;
  EXPECT_EQ(zs::utf8_lossy("a\xED\xA0\x80"
                           "b",
                           one),
            "a" + fffd + "b");
  EXPECT_EQ(zs::utf8_lossy("\xED\xBF\xBF\xED\xA0\x80", one), fffd + fffd);
  // Only a whole surrogate counts as one; the rest follows the decoder.
  EXPECT_EQ(zs::utf8_lossy("\xED\xA0", one), fffd + fffd);
  EXPECT_EQ(zs::utf8_lossy("\xC0\x80", one), fffd + fffd);
  EXPECT_EQ(zs::utf8_lossy("\xED\x9F\xBF", one), "\xED\x9F\xBF");
}

TEST(utf8, a_step_says_how_much_of_an_ill_formed_sequence_it_took) {
  struct row {
    std::string input;
    char32_t code_point;
    std::size_t length;
    bool well_formed;
  };
  const std::vector<row> rows = {
      {"A", U'A', 1, true},
      {"\xC3\xBCx", U'\u00FC', 2, true},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4, true},
      {"\xC0\x80", 0xFFFD, 1, false},
      {"\xED\xA0\x80", 0xFFFD, 1, false},
      {"\xF0\x9F\x98", 0xFFFD, 3, false},
      {"\xF0\x9F\x98x", 0xFFFD, 3, false},
      {"\x80\x80", 0xFFFD, 1, false},
  };
  for (const auto& r : rows) {
    const zs::utf8_step step = zs::decode_utf8_step(r.input, 0);
    EXPECT_EQ(step.code_point, r.code_point) << testing::PrintToString(r.input);
    EXPECT_EQ(step.length, r.length) << testing::PrintToString(r.input);
    EXPECT_EQ(step.well_formed, r.well_formed) << testing::PrintToString(r.input);
  }
}

TEST(utf8, encodes_what_it_decodes) {
  for (char32_t cp : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
    std::string text;
    zs::append_utf8(text, cp);
    std::size_t pos = 0;
    EXPECT_EQ(zs::next_code_point(text, &pos), cp);
    EXPECT_EQ(pos, text.size());
    EXPECT_TRUE(zs::is_valid_utf8(text));
  }
}

TEST(utf8, decodes_to_utf16_with_the_same_replacements) {
  EXPECT_EQ(zs::utf8_to_utf16("a\xC3\xBC\xF0\x9F\x98\x80"), u"a\u00FC\U0001F600");
  EXPECT_EQ(zs::utf8_to_utf16("\xED\xA0\x80"
                              "b"),
            u"\uFFFD\uFFFD\uFFFD"
            "b");
  EXPECT_EQ(zs::utf8_to_utf16("\xF0\x9F\x98"), u"\uFFFD");
}

}  // namespace
