// Label patterns and the opener's address patterns.
#include <gtest/gtest.h>

#include "window_shell/core/glob/glob.hpp"

namespace {

TEST(glob_pattern, matches_the_whole_text_case_sensitively) {
  struct row {
    const char* pattern;
    const char* text;
    bool matches;
  } rows[] = {
      {"main", "main", true},
      {"main", "Main", false},
      {"main", "mainWindow", false},
      {"main", "xmain", false},
      {"*", "", true},
      {"*", ".hidden", true},
      {"*", "a/b/c", true},
      {"https://*", "https://a.example/p?q#f", true},
      {"https://*", "HTTPS://a.example/", false},
      {"https://*", "file:///etc/passwd", false},
      {"mailto:*", "mailto:", true},
      {"a*b*c", "abxbxc", true},
      {"a*b*c", "abxbx", false},
      {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"?", "", false},
      {"?", "\xC3\xA9", true},  // one character, two bytes
      {"??", "\xC3\xA9", false},
      // A byte that is no UTF-8 is one character of its own, and only itself.
      {"?", "\xFF", true},
      {"\xFF", "\xFE", false},
      {"a\xFF*",
       "a\xFF"
       "b",
       true},
      {"?", "\xC0\x80", false},  // an overlong form is two such bytes
      {"??", "\xC0\x80", true},
      {"???", "\xED\xA0\x80", true},  // so is each byte of an encoded surrogate
      {"?x", "\xE2\x82x", false},     // and of a sequence cut short
      {"??x", "\xE2\x82x", true},
      {"[abc]x", "bx", true},
      {"[abc]x", "dx", false},
      {"[!abc]", "d", true},
      {"[!abc]", "a", false},
      {"[a-c]", "b", true},
      {"[a-c]", "B", false},
      {"[]]", "]", true},
      {"[!]]", "a", true},
      {"[a-]", "-", true},
      {"\\*", "\\anything", true},  // a backslash is an ordinary character
      // The shapes answered without decoding: all, nothing but literals.
      {"**", "a/b", true},
      {"", "", true},
      {"", "a", false},
      {"\xC3\xA9", "\xC3\xA9", true},
      {"\xC3", "\xC3\xA9", false},
      {"\xFF", "\xFF", true},
  };
  for (const auto& r : rows) {
    auto p = zs::compile_glob_pattern(r.pattern);
    ASSERT_TRUE(p.ok()) << r.pattern << ": " << p.failure().text;
    EXPECT_EQ(p->text(), r.pattern);
    EXPECT_EQ(p->matches(r.text), r.matches) << r.pattern << " / " << r.text;
  }
}

TEST(glob_pattern, malformed_classes_fail) {
  for (const char* text : {"[", "[abc", "main[", "[z-a]", "[!"}) {
    auto p = zs::compile_glob_pattern(text);
    ASSERT_FALSE(p.ok()) << text;
    EXPECT_NE(p.failure().text.find(text), std::string::npos) << p.failure().text;
  }
}

}  // namespace
