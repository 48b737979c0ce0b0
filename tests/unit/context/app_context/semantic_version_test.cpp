#include <gtest/gtest.h>

#include "context/app_context/semantic_version.hpp"

namespace {

struct good_case {
  const char* text;
  zolvi::semantic_version want;
};

TEST(parse_version, accepts) {
  const good_case cases[] = {
      {"1.0.0", {1, 0, 0, "", ""}},
      {"0.0.0", {0, 0, 0, "", ""}},
      {"10.20.30", {10, 20, 30, "", ""}},
      {"1.2.3-alpha.1", {1, 2, 3, "alpha.1", ""}},
      {"1.2.3-0.3.7", {1, 2, 3, "0.3.7", ""}},
      {"1.2.3-x-y.01a", {1, 2, 3, "x-y.01a", ""}},  // 01a is alphanumeric: a leading 0 is fine
      {"1.2.3+build.5", {1, 2, 3, "", "build.5"}},
      {"1.2.3+001", {1, 2, 3, "", "001"}},  // build parts may start with 0
      {"1.2.3-rc.1+sha.5114f85", {1, 2, 3, "rc.1", "sha.5114f85"}},
      {"18446744073709551615.0.0", {18446744073709551615ull, 0, 0, "", ""}},
  };
  for (const auto& c : cases) {
    auto parsed = zolvi::parse_version(c.text);
    ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.failure().text;
    EXPECT_EQ(*parsed, c.want) << c.text;
    EXPECT_EQ(parsed->to_string(), c.text);
  }
}

TEST(parse_version, refuses_with_a_reason) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "empty string, expected a semver version"},
      {"1", "unexpected end of input after major version number"},
      {"1.0", "unexpected end of input after minor version number"},
      {"1.0.", "unexpected end of input while parsing patch version number"},
      {"v1.0.0", "unexpected character 'v' while parsing major version number"},
      {" 1.0.0", "unexpected character ' ' while parsing major version number"},
      {"1.0.0 ", "unexpected character ' ' after patch version number"},
      {"1,0.0", "unexpected character ',' after major version number"},
      {"01.0.0", "invalid leading zero in major version number"},
      {"1.00.0", "invalid leading zero in minor version number"},
      {"1.0.0-", "empty identifier segment in pre-release identifier"},
      {"1.0.0-a..b", "empty identifier segment in pre-release identifier"},
      {"1.0.0-01", "invalid leading zero in pre-release identifier"},
      {"1.0.0-a_b", "unexpected character '_' in pre-release identifier"},
      {"1.0.0+", "empty identifier segment in build metadata"},
      {"1.0.0+a+b", "unexpected character '+' in build metadata"},
      {"18446744073709551616.0.0", "value of major version number exceeds the largest 64-bit number"},
  };
  for (const auto& [text, reason] : cases) {
    auto parsed = zolvi::parse_version(text);
    ASSERT_FALSE(parsed.ok()) << '"' << text << '"';
    EXPECT_EQ(parsed.failure().text, reason) << '"' << text << '"';
  }
}

}  // namespace
