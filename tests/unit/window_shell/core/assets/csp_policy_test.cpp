/*
 * Checks how a configured policy, either text or a map, becomes an ordered directive map and is
 * written back as a header value. It also checks the rule deciding whether a directive may gain
 * nonces and hashes.
 */
#include <gtest/gtest.h>

#include "window_shell/core/assets/csp_policy.hpp"

namespace {

using zs::csp_directive_map;

// Pieces are split on ";" and trimmed, and empty pieces are dropped. The first word of a piece
// names the directive and the rest are its sources, and the output is joined with "; ".
TEST(csp_policy, text_splits_into_directives_named_by_their_first_word) {
  const std::pair<const char*, const char*> cases[] = {
      // configured text -> written map
      {"http://** https://**", "http://** https://**"},
      {"default-src 'self'; img-src * data:", "default-src 'self'; img-src * data:"},
      {"  default-src 'self'  ;img-src *  ", "default-src 'self'; img-src *"},
      {"a x; b y; a z", "a z; b y"},  // a later directive replaces the earlier one in place
      {"upgrade-insecure-requests", "upgrade-insecure-requests"},
      {"a x;; ;b y;", "a x; b y"},  // empty pieces name nothing
      {"", ""},
  };
  for (const auto& [text, written] : cases) {
    EXPECT_EQ(csp_directive_map::from_policy(zs::csp_policy(std::string(text))).to_header_value(), written)
        << "policy: " << text;
  }
}

// The text has no directive name, so its first token becomes the name and the second becomes the
// only source.
TEST(csp_policy, the_configured_text_is_one_directive) {
  auto map = csp_directive_map::from_policy(zs::csp_policy(std::string("http://** https://**")));
  ASSERT_EQ(map.directives().size(), 1u);
  EXPECT_EQ(map.directives()[0].name, "http://**");
  EXPECT_EQ(map.directives()[0].sources, std::vector<std::string>{"https://**"});
}

// The map form is written in the map's key order, with each directive's sources joined by spaces.
TEST(csp_policy, map_form_is_copied_unchanged) {
  std::map<std::string, std::vector<std::string>> configured = {{"img-src", {"*"}}, {"script-src", {"'none'"}}};
  auto map = csp_directive_map::from_policy(zs::csp_policy(configured));
  EXPECT_EQ(map.to_header_value(), "img-src *; script-src 'none'");
}

// true blocks every directive and false blocks none. A list blocks only the names it contains, and
// an empty list blocks nothing.
TEST(csp_policy, additions_rule) {
  EXPECT_TRUE(zs::csp_additions_allowed(false, "script-src"));
  EXPECT_FALSE(zs::csp_additions_allowed(true, "style-src"));
  zs::csp_additions_disabled list = std::vector<std::string>{"script-src"};
  EXPECT_FALSE(zs::csp_additions_allowed(list, "script-src"));
  EXPECT_TRUE(zs::csp_additions_allowed(list, "style-src"));
  EXPECT_TRUE(zs::csp_additions_allowed(std::vector<std::string>{}, "script-src"));
}

}  // namespace
