// The remote page completion, the no-match rule and the regular-expression
// translation, which the conformance data does not reach.
#include <gtest/gtest.h>

#include <string>

#include "window_shell/core/urlpattern/component.hpp"
#include "window_shell/core/urlpattern/ecmascript_regexp.hpp"
#include "window_shell/core/urlpattern/url_pattern.hpp"

namespace {

bool admits(const zs::url_pattern& p, const std::string& address) {
  zs::url_pattern_input in;
  in.text = address;
  bool by_text = p.test(in);
  auto parsed = zs::parse_url(address);
  // Testing a parsed URL must agree with testing its text.
  if (parsed.ok()) EXPECT_EQ(p.test(*parsed), by_text) << address;
  return by_text;
}

TEST(remote_page_pattern, completion) {
  struct row {
    const char* pattern;
    const char* address;
    bool admitted;
  } rows[] = {
      // No path, query or fragment in the text: any of them is admitted.
      {"https://*.zolvi.example", "https://a.zolvi.example/", true},
      {"https://*.zolvi.example", "https://a.zolvi.example/chat/1?x=1#top", true},
      // User name and password admit anything.
      {"https://*.zolvi.example", "https://u:p@a.zolvi.example/", true},
      // A host without a port: the default port only.
      {"https://*.zolvi.example", "https://a.zolvi.example:443/", true},
      {"https://*.zolvi.example", "https://a.zolvi.example:8443/", false},
      {"https://*.zolvi.example", "http://a.zolvi.example/", false},
      {"https://*.zolvi.example", "https://zolvi.example.evil.test/", false},
      {"https://*.zolvi.example", "https://a.zolvi.example.evil.test/", false},
      // "/" as the path admits every path.
      {"https://app.zolvi.example/", "https://app.zolvi.example/deep/path", true},
      // An explicit port and path are kept as written.
      {"https://app.zolvi.example:8443/console/*", "https://app.zolvi.example:8443/console/a", true},
      {"https://app.zolvi.example:8443/console/*", "https://app.zolvi.example:8443/other", false},
      {"https://app.zolvi.example:8443/console/*", "https://app.zolvi.example/console/a", false},
      {"http://127.0.0.1:*", "http://127.0.0.1:4443/x", true},
      // An address that does not parse cannot be tested: no match.
      {"https://*.zolvi.example", "https://a.zolvi.example:99999/", false},
      {"https://*.zolvi.example", "not an address", false},
  };
  for (const auto& r : rows) {
    auto p = zs::parse_remote_page_pattern(r.pattern);
    ASSERT_TRUE(p.ok()) << r.pattern << ": " << p.failure().text;
    EXPECT_EQ(admits(*p, r.address), r.admitted) << r.pattern << " / " << r.address;
  }
}

TEST(remote_page_pattern, differs_from_the_plain_constructor_only_where_completed) {
  auto plain = zs::parse_url_pattern("https://app.zolvi.example/");
  auto remote = zs::parse_remote_page_pattern("https://app.zolvi.example/");
  ASSERT_TRUE(plain.ok() && remote.ok());
  EXPECT_EQ(plain->pattern_text(zs::url_pattern_part::pathname), "/");
  EXPECT_EQ(remote->pattern_text(zs::url_pattern_part::pathname), "*");
  EXPECT_FALSE(admits(*plain, "https://app.zolvi.example/x"));
  EXPECT_TRUE(admits(*remote, "https://app.zolvi.example/x"));
  EXPECT_EQ(remote->pattern_text(zs::url_pattern_part::port), "");
  EXPECT_EQ(remote->pattern_text(zs::url_pattern_part::username), "*");
}

TEST(remote_page_pattern, bad_patterns_fail) {
  for (const char* text : {"/relative/*", "https://a.example/(", "https://a.example/:id/:id", "https://[::1"}) {
    auto p = zs::parse_remote_page_pattern(text);
    EXPECT_FALSE(p.ok()) << text;
    if (!p.ok()) EXPECT_FALSE(p.failure().text.empty());
  }
}

TEST(url_pattern, exec_gives_groups) {
  auto p = zs::parse_url_pattern("/users/:id/*", std::string_view("https://h.example"));
  ASSERT_TRUE(p.ok());
  zs::url_pattern_input in;
  in.text = "https://h.example/users/42/a/b";
  auto r = p->exec(in);
  ASSERT_TRUE(r.has_value());
  const auto& path = (*r)[zs::url_pattern_part::pathname];
  EXPECT_EQ(path.input, "/users/42/a/b");
  EXPECT_EQ(path.groups.at("id"), "42");
  EXPECT_EQ(path.groups.at("0"), "a/b");
  // A back reference may name a group of an earlier part.
  zs::url_pattern_init twice;
  twice.pathname = "/(a|b)/(\\1)";
  auto echo = zs::parse_url_pattern(twice);
  ASSERT_TRUE(echo.ok()) << echo.failure().text;
  zs::url_pattern_input same, different;
  same.init = different.init = zs::url_pattern_init{};
  same.init->pathname = "/b/b";
  different.init->pathname = "/b/a";
  EXPECT_TRUE(echo->test(same));
  EXPECT_FALSE(echo->test(different));

  // An init record with a base URL is the standard's TypeError.
  zs::url_pattern_input bad;
  bad.init = zs::url_pattern_init{};
  bad.base = "https://h.example";
  EXPECT_FALSE(p->exec_checked(bad).ok());
  EXPECT_FALSE(p->test(bad));
}

// A match that runs into the engine's limit is not carried out and counts
// as no match; it must not run away.
TEST(url_pattern_component, runaway_match_is_not_carried_out) {
  auto c = zs::url_pattern_component::compile(
      "((?:(?:a|aa)+)+)b", [](std::string_view v) -> zs::result<std::string> { return std::string(v); },
      zs::urlpattern_detail::default_options());
  ASSERT_TRUE(c.ok()) << c.failure().text;
  EXPECT_EQ((*c)->match(std::string(64, 'a') + "bc").result, zs::component_match::outcome::not_carried_out);
  EXPECT_EQ((*c)->match("aab").result, zs::component_match::outcome::match);

  zs::url_pattern_init init;
  init.pathname = "/((?:(?:a|aa)+)+)b";
  auto p = zs::parse_url_pattern(init);
  ASSERT_TRUE(p.ok());
  zs::url_pattern_input in;
  in.init = zs::url_pattern_init{};
  in.init->pathname = "/" + std::string(64, 'a') + "bc";
  EXPECT_FALSE(p->test(in));
}

// ECMAScript's meaning of constructs that PCRE2 reads otherwise.
TEST(ecmascript_regexp, means_what_ecmascript_means) {
  struct row {
    const char* regexp;
    const char* subject;
    bool matches;
  } rows[] = {
      {"\\d", "\xD9\xA3", false},       // \d is ASCII only (U+0663)
      {"\\w", "\xC3\xA9", false},       // so is \w (U+00E9)
      {"\\s", "\xEF\xBB\xBF", true},    // \s has U+FEFF
      {"\\s", "\xC2\xA0", true},        // and U+00A0
      {".", "\n", false},               // no line terminators for "."
      {".", "\xE2\x80\xA8", false},     // U+2028
      {".", "\xF0\x9F\x98\x80", true},  // one code point, not one byte
      {"a$", "a\n", false},             // "$" is the end of the input only
      {"\\u{1F600}", "\xF0\x9F\x98\x80", true},
      {"\\uD83D\\uDE00", "\xF0\x9F\x98\x80", true},
      {"[\\p{L}--[a-z]]", "\xC3\xA9", true},
      {"[\\p{L}--[a-z]]", "a", false},
      {"[\\w&&\\d]", "7", true},
      {"[\\w&&\\d]", "x", false},
      {"[\\q{abc|d}x]", "abc", true},
      {"[^\\d]", "x", true},
      {"(?:)\\x41", "A", true},
      {"\\cJ", "\n", true},
      {"(?<y>a)\\k<y>", "aa", true},
  };
  for (const auto& r : rows) {
    auto c = zs::url_pattern_component::compile(
        std::string("(") + r.regexp + ")", [](std::string_view v) -> zs::result<std::string> { return std::string(v); },
        zs::urlpattern_detail::default_options());
    ASSERT_TRUE(c.ok()) << r.regexp << ": " << c.failure().text;
    EXPECT_EQ((*c)->match(r.subject).result == zs::component_match::outcome::match, r.matches) << r.regexp;
  }
}

TEST(ecmascript_regexp, refuses_what_ecmascript_refuses) {
  for (const char* source : {"(?R)",    "\\H",         "a++",  "a{",        "}",      "]",          "(?|a)",
                             "(?>a)",   "\\p",         "\\-",  "[a&&b--c]", "[a--]",  "[^\\q{ab}]", "\\2(a)",
                             "(?<=a)*", "\\u{110000}", "\\c1", "[z-a]",     "a{2,1}", "\\01",       "[(]"}) {
    EXPECT_FALSE(zs::urlpattern_detail::ecmascript_to_pcre2(source).ok()) << source;
  }
}

}  // namespace

namespace {

TEST(url_pattern, default_constructed_admits_nothing) {
  zs::url_pattern none;
  zs::url_pattern_input in;
  in.text = "https://a.example/";
  EXPECT_FALSE(none.test(in));
  EXPECT_FALSE(none.test(*zs::parse_url("https://a.example/")));
  EXPECT_EQ(none.pattern_text(zs::url_pattern_part::hostname), "");
}

}  // namespace
