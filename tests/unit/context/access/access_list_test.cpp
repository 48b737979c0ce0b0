#include "context/access/launcher_capability.hpp"

#include <gtest/gtest.h>

#include "tests/support/access_fixture.hpp"
#include "tests/unit/context/access/granted_keys.hpp"
#include "zolvi/build_settings.hpp"

namespace {

using access_fixture::authority;

std::vector<std::string> keys_of(const zs::command_grant_map& m) {
  std::vector<std::string> out;
  for (const auto& [key, grants] : m) out.push_back(key);
  return out;
}

std::vector<std::string> texts(const zs::label_patterns& patterns) {
  std::vector<std::string> out;
  for (const auto& p : patterns) out.push_back(p.text());
  return out;
}

TEST(access_list, the_capability_comes_to_the_listed_keys) {
  auto expected = access_fixture::expected_granted_keys();
  ASSERT_EQ(expected.size(), 106u);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(keys_of(authority().granted_commands), expected);
  EXPECT_EQ(keys_of(authority().refused_commands), std::vector<std::string>{access_fixture::refused_key});
  EXPECT_TRUE(authority().command_scopes.empty());
  EXPECT_TRUE(authority().command_scope_cache.empty());
  EXPECT_TRUE(authority().global_scope_cache.empty());
  EXPECT_FALSE(authority().has_app_command_manifest());
  EXPECT_EQ(authority().permission_catalogue, zolvi::build_permission_catalogue());
}

TEST(access_list, iteration_runs_in_byte_order_of_the_keys) {
  const auto& granted = authority().granted_commands;
  EXPECT_EQ(granted.begin()->first, "plugin:app|name");
  EXPECT_EQ(std::prev(granted.end())->first, "plugin:window|title");
  auto it = std::next(granted.begin());
  EXPECT_EQ(it->first, "plugin:app|" + std::string(zs::framework_version_command));
  EXPECT_EQ(std::next(it)->first, "plugin:app|version");
}

TEST(access_list, every_key_holds_local_then_one_remote_grant_per_pattern) {
  auto check_sequence = [](const std::string& key, const std::vector<zs::command_grant>& grants) {
    ASSERT_EQ(grants.size(), 1 + access_fixture::remote_patterns.size()) << key;
    EXPECT_TRUE(grants[0].call_origin.is_local()) << key;
    EXPECT_TRUE(grants[0].call_origin.pattern_text.empty()) << key;
    for (std::size_t i = 0; i < access_fixture::remote_patterns.size(); ++i) {
      const auto& origin = grants[i + 1].call_origin;
      ASSERT_FALSE(origin.is_local()) << key;
      EXPECT_EQ(origin.pattern_text, access_fixture::remote_patterns[i]) << key;
    }
    for (const auto& g : grants) {
      EXPECT_FALSE(g.scope_id.has_value()) << key;
      EXPECT_EQ(texts(g.window_patterns), (std::vector<std::string>{"chatwindow", "main", "manageWindow"})) << key;
      EXPECT_EQ(texts(g.webview_patterns), std::vector<std::string>{"*"}) << key;
    }
  };
  for (const auto& [key, grants] : authority().granted_commands) check_sequence(key, grants);
  for (const auto& [key, grants] : authority().refused_commands) check_sequence(key, grants);
}

TEST(access_list, the_opener_is_the_one_global_scope) {
  const auto& scopes = authority().global_scopes;
  ASSERT_EQ(scopes.size(), 1u);
  const auto* opener = authority().global_scope("opener");
  ASSERT_NE(opener, nullptr);
  std::vector<nlohmann::json> expected = {
      {{"url", "mailto:*"}}, {{"url", "tel:*"}}, {{"url", "http://*"}}, {{"url", "https://*"}}};
  EXPECT_EQ(opener->allowed_entries, expected);
  EXPECT_TRUE(opener->refused_entries.empty());
  EXPECT_EQ(authority().global_scope("window"), nullptr);
}

TEST(access_list, the_program_uses_its_configured_remote_patterns_in_order) {
  auto list = zolvi::build_resolved_access_list(zolvi::build_permission_catalogue());
  std::vector<std::string> configured(std::begin(zolvi::build::remote_page_patterns),
                                      std::end(zolvi::build::remote_page_patterns));
  ASSERT_EQ(list.granted_commands.size(), 106u);
  const auto& grants = list.granted_commands.at("plugin:window|close");
  ASSERT_EQ(grants.size(), 1 + configured.size());
  for (std::size_t i = 0; i < configured.size(); ++i) {
    EXPECT_EQ(grants[i + 1].call_origin.pattern_text, configured[i]);
  }
  // Two builds are the same list.
  auto again = zolvi::build_resolved_access_list(zolvi::build_permission_catalogue());
  EXPECT_TRUE(zs::same_grants(list.granted_commands, again.granted_commands));
  EXPECT_TRUE(zs::same_grants(list.refused_commands, again.refused_commands));
}

TEST(access_list, copies_of_a_grant_share_the_compiled_url_pattern) {
  const auto& grant = authority().granted_commands.at("plugin:event|emit")[1];
  zs::command_grant copy = grant;
  EXPECT_EQ(copy.call_origin.pattern.get(), grant.call_origin.pattern.get());
  EXPECT_TRUE(zs::same_grant(copy, grant));
}

TEST(access_list, a_permission_reached_twice_counts_once) {
  auto cap = zolvi::launcher_capability();
  cap.remote_urls = access_fixture::remote_patterns;
  cap.permissions.push_back("opener:allow-default-urls");
  cap.permissions.push_back("core:window:default");
  auto list = zs::resolve_capability(cap, zolvi::build_permission_catalogue());
  EXPECT_EQ(list.granted_commands.size(), 106u);
  EXPECT_EQ(list.global_scopes.at("opener").allowed_entries.size(), 4u);
}

// A build-time value that does not compile ends the context build with the
// unwrap failure; each case breaks the capability in one place.
TEST(access_list, a_pattern_or_permission_that_does_not_resolve_ends_the_build) {
  auto catalogue = zolvi::build_permission_catalogue();
  struct {
    const char* what;
    void (*spoil)(zs::capability&);
  } cases[] = {
      {"window pattern", [](zs::capability& c) { c.windows.push_back("main[z-a]"); }},
      {"web-view pattern", [](zs::capability& c) { c.webviews = {"[*"}; }},
      {"remote pattern", [](zs::capability& c) { c.remote_urls.push_back("https://[::1"); }},
      {"remote pattern group", [](zs::capability& c) { c.remote_urls = {"https://(.*"}; }},
      {"permission", [](zs::capability& c) { c.permissions.push_back("core:window:allow-fly"); }},
      {"plug-in", [](zs::capability& c) { c.permissions.push_back("teleport:default"); }},
  };
  const std::string prefix = "called `Result::unwrap()` on an `Err` value: ";
  for (const auto& c : cases) {
    auto cap = zolvi::launcher_capability();
    cap.remote_urls = access_fixture::remote_patterns;
    c.spoil(cap);
    try {
      zs::resolve_capability(cap, catalogue);
      ADD_FAILURE() << c.what << ": built anyway";
    } catch (const zs::unwrap_failure& e) {
      std::string message = e.what();
      EXPECT_EQ(message.substr(0, prefix.size()), prefix) << c.what;
      EXPECT_GT(message.size(), prefix.size()) << c.what;
    }
  }
}

}  // namespace
