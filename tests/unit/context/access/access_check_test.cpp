#include <gtest/gtest.h>

#include "context/access/launcher_capability.hpp"
#include "tests/support/access_fixture.hpp"
#include "tests/unit/context/access/granted_keys.hpp"

namespace {

using access_fixture::authority;
using access_fixture::remote;

const char* const windows[] = {"main", "manageWindow", "chatwindow", "popup-42"};

// What a call should come to: refused, or admitted by exactly one grant whose
// pattern text is given ("" for the local grant).
struct expectation {
  bool admitted;
  std::string grant_pattern;
};

void expect_check(const std::string& key, const std::string& window, const zs::page_origin& origin,
                  const expectation& want, const std::string& where) {
  auto grants = zs::check_command_access(authority(), key, window, window, origin);
  if (!want.admitted) {
    EXPECT_FALSE(grants.has_value()) << key << " in " << window << " from " << where;
    return;
  }
  ASSERT_TRUE(grants.has_value()) << key << " in " << window << " from " << where;
  ASSERT_EQ(grants->size(), 1u) << key << " from " << where;
  EXPECT_EQ((*grants)[0].call_origin.pattern_text, want.grant_pattern) << key << " from " << where;
  EXPECT_EQ((*grants)[0].call_origin.is_local(), want.grant_pattern.empty());
}

TEST(access_check, matrix_of_every_key_over_origins_and_windows) {
  struct origin_row {
    std::string name;
    zs::page_origin origin;
    expectation granted_key;
  };
  const std::string manage = access_fixture::remote_patterns[0];
  const origin_row rows[] = {
      {"local", zs::page_origin::local(), {true, ""}},
      {"admitted remote", remote("https://manage.zolvi.example/console/home?time=1700000000000#top"), {true, manage}},
      {"remote on another port", remote("https://manage.zolvi.example:8443/console/home"), {false, ""}},
      {"unknown remote", remote("https://evil.example/console/home"), {false, ""}},
  };
  auto keys = access_fixture::expected_granted_keys();
  for (const auto& row : rows) {
    for (const char* window : windows) {
      for (const auto& key : keys) {
        expectation want = key == access_fixture::refused_key ? expectation{false, ""} : row.granted_key;
        expect_check(key, window, row.origin, want, row.name);
      }
    }
  }
}

TEST(access_check, remote_patterns_are_completed_and_matched_on_every_part) {
  const std::string manage = access_fixture::remote_patterns[0];
  const std::string chat = access_fixture::remote_patterns[1];
  struct {
    const char* address;
    expectation want;
  } cases[] = {
      {"https://manage.zolvi.example", {true, manage}},
      {"https://manage.zolvi.example/", {true, manage}},
      {"https://manage.zolvi.example:443/deep/path/page.html", {true, manage}},  // the default port
      {"https://user:secret@manage.zolvi.example/?q=1", {true, manage}},
      {"https://MANAGE.zolvi.example/", {true, manage}},  // hosts are lower-cased by the parser
      {"http://manage.zolvi.example/", {false, ""}},
      {"https://manage.zolvi.example:444/", {false, ""}},
      {"https://manage.zolvi.example.evil.example/", {false, ""}},
      {"https://x.manage.zolvi.example/", {false, ""}},
      {"wss://manage.zolvi.example/", {false, ""}},
      {"https://chat.zolvi.example/im/", {true, chat}},
      {"https://chat.zolvi.example/im/room/7?x#y", {true, chat}},
      {"https://chat.zolvi.example/", {false, ""}},
      {"https://chat.zolvi.example/imx", {false, ""}},
      {"zolvi://localhost/index.html", {false, ""}},  // the program's page, judged as remote
  };
  for (const auto& c : cases) {
    expect_check("plugin:window|set_size", "manageWindow", remote(c.address), c.want, c.address);
  }
}

TEST(access_check, the_welcome_page_is_admitted_to_what_it_sends) {
  for (const char* key : {"plugin:webview|create_webview_window", "plugin:window|get_all_windows",
                          "plugin:window|close", "plugin:opener|open_url", "plugin:event|listen"}) {
    expect_check(key, "main", zs::page_origin::local(), {true, ""}, "the welcome page");
  }
}

TEST(access_check, keys_outside_the_list_are_refused_to_every_page) {
  const zs::page_origin origins[] = {zs::page_origin::local(), remote("https://manage.zolvi.example/")};
  for (const char* key :
       {"plugin:os|hostname", "plugin:opener|open_path", "plugin:window|set_title", "plugin:window|set_focus",
        "plugin:window|maximize", "plugin:webview|internal_toggle_devtools", "plugin:Window|close",
        "plugin:window|Close", "plugin:window|close ", "plugin:window", "plugin:", "get_tauri_key", "open_window",
        "open_default_brower", ""}) {
    for (const auto& origin : origins) {
      for (const char* window : windows) {
        EXPECT_FALSE(zs::check_command_access(authority(), key, window, window, origin)) << key << " in " << window;
      }
    }
  }
}

TEST(access_check, a_refusal_that_matches_the_origin_wins_over_a_grant) {
  zs::access_authority a = authority();
  // Narrow the refusal to the local grant: remote pages get the grant back.
  auto& refusal = a.refused_commands.at(access_fixture::refused_key);
  refusal.resize(1);
  EXPECT_FALSE(zs::check_command_access(a, access_fixture::refused_key, "main", "main", zs::page_origin::local()));
  auto remote_grants =
      zs::check_command_access(a, access_fixture::refused_key, "main", "main", remote("https://manage.zolvi.example/"));
  ASSERT_TRUE(remote_grants.has_value());
  EXPECT_EQ(remote_grants->size(), 1u);
}

TEST(access_check, labels_decide_when_no_web_view_pattern_admits) {
  zs::access_authority a = authority();
  for (auto& g : a.granted_commands.at("plugin:window|close")) g.webview_patterns.clear();
  auto check = [&](const char* window, const char* webview) {
    return zs::check_command_access(a, "plugin:window|close", window, webview, zs::page_origin::local()).has_value();
  };
  EXPECT_TRUE(check("main", "anything"));
  EXPECT_TRUE(check("chatwindow", "chatwindow"));
  EXPECT_FALSE(check("Main", "main"));
  EXPECT_FALSE(check("mainWindow", "main"));
  EXPECT_FALSE(check("popup", "popup"));
  EXPECT_FALSE(check("", ""));
}

}  // namespace
