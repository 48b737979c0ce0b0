/*
 * Checks how a policy, given either as text or as a ready map, becomes a map from directive name
 * to values, how write_csp turns a map back into text, and how an additions switch allows or
 * blocks each directive.
 */
#include <gtest/gtest.h>

#include "context/app/security_settings.hpp"

namespace {

using zolvi::csp_directive_map;

TEST(security_policy, the_configured_text_is_one_directive) {
  // Text without a semicolon is one directive: its first word is the name and the remaining words
  // are the values.
  const auto map = zolvi::csp_directives(zolvi::csp_policy{std::string("http://** https://**")});
  EXPECT_EQ(map, (csp_directive_map{{"http://**", {"https://**"}}}));
  EXPECT_EQ(zolvi::write_csp(map), "http://** https://**");
}

TEST(security_policy, text_splits_into_directives) {
  const auto map = zolvi::csp_directives(
      zolvi::csp_policy{std::string(" default-src 'self' ; img-src a b;default-src x ")});
  // A later directive of the same name replaces the earlier one.
  EXPECT_EQ(map, (csp_directive_map{{"default-src", {"x"}}, {"img-src", {"a", "b"}}}));
  // Whitespace around parts is dropped; directives are joined by "; " and values by spaces.
  EXPECT_EQ(zolvi::write_csp(map), "default-src x; img-src a b");
}

TEST(security_policy, a_map_is_copied_unchanged) {
  const csp_directive_map configured{{"script-src", {"'self'"}}};
  EXPECT_EQ(zolvi::csp_directives(zolvi::csp_policy{configured}), configured);
}

// false allows additions to every directive, true to none, and a list blocks only the directives
// it names.
TEST(security_policy, additions_switch) {
  using zolvi::csp_additions_allowed;
  using zolvi::csp_additions_switch;
  EXPECT_TRUE(csp_additions_allowed(csp_additions_switch{false}, "script-src"));
  EXPECT_TRUE(csp_additions_allowed(csp_additions_switch{false}, "style-src"));
  EXPECT_FALSE(csp_additions_allowed(csp_additions_switch{true}, "script-src"));
  const csp_additions_switch listed{std::vector<std::string>{"script-src"}};
  EXPECT_FALSE(csp_additions_allowed(listed, "script-src"));
  EXPECT_TRUE(csp_additions_allowed(listed, "style-src"));
}

}  // namespace
