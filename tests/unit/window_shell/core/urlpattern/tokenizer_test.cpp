// The tokenizer reads a pattern's bytes with the shared UTF-8 decoder: a byte
// sequence that is not UTF-8 must never pass for the code point it spells
// (an overlong "A" is no group name, an encoded surrogate is no character).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_shell/core/urlpattern/tokenizer.hpp"

namespace {

using zs::urlpattern_detail::token_type;
using zs::urlpattern_detail::tokenize;
using zs::urlpattern_detail::tokenize_policy;

struct expected_token {
  token_type type;
  std::string value;
};

std::vector<expected_token> tokens_of(const std::string& pattern, tokenize_policy policy) {
  auto tokens = tokenize(pattern, policy);
  EXPECT_TRUE(tokens.ok()) << pattern;
  std::vector<expected_token> out;
  if (!tokens.ok()) return out;
  for (const auto& t : *tokens) out.push_back({t.type, t.value});
  return out;
}

bool operator==(const expected_token& a, const expected_token& b) { return a.type == b.type && a.value == b.value; }

void PrintTo(const expected_token& t, std::ostream* os) {
  *os << "{" << static_cast<int>(t.type) << ", " << testing::PrintToString(t.value) << "}";
}

TEST(tokenizer, ill_formed_utf8_reads_as_replacement_characters) {
  using enum token_type;
  struct row {
    std::string pattern;
    std::vector<expected_token> tokens;
  };
  const std::vector<row> rows = {
      // C0 80 spells U+0000 overlong: two bytes that begin nothing.
      {"\xC0\x80", {{character, "\xC0"}, {character, "\x80"}, {end, ""}}},
      // ED A0 80 spells the surrogate U+D800: ED opens, A0 breaks it.
      {"\xED\xA0\x80", {{character, "\xED"}, {character, "\xA0"}, {character, "\x80"}, {end, ""}}},
      // Past U+10FFFF.
      {"\xF4\x90\x80\x80",
       {{character, "\xF4"}, {character, "\x90"}, {character, "\x80"}, {character, "\x80"}, {end, ""}}},
      // A sequence cut short is one character, the byte after it another.
      {"\xE2\x82/", {{character, "\xE2\x82"}, {character, "/"}, {end, ""}}},
      // Well formed: one character each.
      {"\xC3\xA9\xF0\x9F\x98\x80", {{character, "\xC3\xA9"}, {character, "\xF0\x9F\x98\x80"}, {end, ""}}},
      {":\xC3\xA9t\xC3\xA9", {{name, "\xC3\xA9t\xC3\xA9"}, {end, ""}}},
      // C1 81 spells an overlong "A": no group name starts there.
      {":\xC1\x81", {{invalid_char, ":"}, {character, "\xC1"}, {character, "\x81"}, {end, ""}}},
      {":a\xC1\x81", {{name, "a"}, {character, "\xC1"}, {character, "\x81"}, {end, ""}}},
  };
  for (const auto& r : rows) EXPECT_EQ(tokens_of(r.pattern, tokenize_policy::lenient), r.tokens) << r.pattern;
}

TEST(tokenizer, an_overlong_name_character_is_refused_in_the_strict_policy) {
  auto tokens = tokenize(":\xC1\x81", tokenize_policy::strict);
  ASSERT_FALSE(tokens.ok());
  EXPECT_EQ(tokens.failure().text, "a pattern has \":\" without a group name");
}

}  // namespace
