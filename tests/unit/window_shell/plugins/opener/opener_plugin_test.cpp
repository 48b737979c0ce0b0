/*
 * Tests the opener plug-in through the plugin fixture, whose URL and path openers record each call
 * instead of asking the system. open_url is checked row by row: which addresses reach the opener
 * and in what serialised form, and which are refused with the scope's text. Argument errors are
 * checked the same way, and nothing may be recorded for them. Other tests cover a system failure
 * passed back as the answer, and reveal_item_in_dir alongside the ACL refusal of open_path to
 * pages. The rest cover the opener's place in managed state and in startup scripts, and the GIO
 * path opener's own path checks.
 */
#include "tests/support/plugin_fixture.hpp"
#include "window_shell/gtk/path_opener.hpp"

using nlohmann::json;
using plugins_test::fixture;
using plugins_test::text_of;

TEST(open_url, opens_admitted_addresses_in_their_serialised_form_and_refuses_the_rest) {
  struct row {
    json arguments;
    bool opened;
    // When opened is true, this field holds the expected opener input instead of a refusal.
    std::string refusal;  // or, when opened, what the opener is handed
  };
  const row rows[] = {
      {{{"url", "https://example.org/a/b?c=d&e#f g"}}, true, "https://example.org/a/b?c=d&e#f%20g"},
      {{{"url", "http://example.org"}}, true, "http://example.org/"},
      {{{"url", "mailto:someone@example.org"}}, true, "mailto:someone@example.org"},
      {{{"url", "mailto:someone@example.org?subject=Hi&body=x"}}, true, "mailto:someone@example.org?subject=Hi&body=x"},
      {{{"url", "tel:+8613800000000"}}, true, "tel:+8613800000000"},
      {{{"url", "https://example.org/"}, {"with", nullptr}}, true, "https://example.org/"},
      // A control character anywhere, and a mail program's attachment field,
      // are refused like any address the scope does not admit.
      {{{"url", "https://example.org/a\nb"}}, false, "Not allowed to open url https://example.org/a\nb"},
      {{{"url", std::string("https://example.org/a\0b", 22)}},
       false,
       "Not allowed to open url " + std::string("https://example.org/a\0b", 22)},
      {{{"url", "https://example.org/\x1b[2J"}}, false, "Not allowed to open url https://example.org/\x1b[2J"},
      {{{"url", "mailto:a@example.org?attach=/etc/passwd"}},
       false,
       "Not allowed to open url mailto:a@example.org?attach=/etc/passwd"},
      {{{"url", "mailto:a@example.org?body=x&Attachment=%2Fetc%2Fpasswd"}},
       false,
       "Not allowed to open url mailto:a@example.org?body=x&Attachment=%2Fetc%2Fpasswd"},
      {{{"url", "https:"}}, false, "Not allowed to open url https:"},
      {{{"url", "file:///etc/passwd"}}, false, "Not allowed to open url file:///etc/passwd"},
      {{{"url", "HTTPS://example.org/"}}, false, "Not allowed to open url HTTPS://example.org/"},
      {{{"url", " https://example.org/"}}, false, "Not allowed to open url  https://example.org/"},
      {{{"url", "javascript:alert(1)"}}, false, "Not allowed to open url javascript:alert(1)"},
      {{{"url", "https://example.org/"}, {"with", "firefox"}}, false, "Not allowed to open url https://example.org/"},
  };
  fixture f;
  for (const auto& r : rows) {
    const auto before = f.urls->opened.size();
    auto answer = f.one(f.message("plugin:opener|open_url", r.arguments));
    // Every row sends a string url, so at() and the conversion cannot fail here.
    const std::string url = r.arguments.at("url");
    if (r.opened) {
      EXPECT_TRUE(answer.ok) << url << ": " << text_of(answer);
      EXPECT_TRUE(answer.body.is_null());
      ASSERT_EQ(f.urls->opened.size(), before + 1) << url;
      EXPECT_EQ(f.urls->opened.back().first, r.refusal);
      // No program is passed along with the address.
      EXPECT_FALSE(f.urls->opened.back().second);
    } else {
      EXPECT_FALSE(answer.ok) << url;
      EXPECT_EQ(text_of(answer), r.refusal);
      EXPECT_EQ(f.urls->opened.size(), before) << url << " reached the opener";
    }
  }
}

TEST(open_url, a_failure_of_the_system_is_answered_with_its_text) {
  fixture f;
  // Setting failure makes the fake opener fail with this text, which the answer must carry
  // unchanged.
  f.urls->failure = "no application is registered for https (code 1)";
  auto answer = f.one(f.message("plugin:opener|open_url", {{"url", "https://example.org/"}}));
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(text_of(answer), "no application is registered for https (code 1)");
}

TEST(opener_commands, argument_errors_name_the_argument_and_the_command) {
  struct row {
    std::string cmd;
    json arguments;
    std::string text;
  };
  // An array payload has no keys, so it reads as a missing url. A null url is a type error, unlike
  // the null `with` accepted above.
  const row rows[] = {
      {"open_url", json::object(),
       "invalid args `url` for command `open_url`: command open_url missing required key url"},
      {"open_url",
       {{"url", 7}},
       "invalid args `url` for command `open_url`: invalid type: integer `7`, expected a string"},
      {"open_url",
       {{"url", nullptr}},
       "invalid args `url` for command `open_url`: invalid type: null, expected a string"},
      {"open_url",
       {{"url", "https://example.org/"}, {"with", true}},
       "invalid args `with` for command `open_url`: invalid type: boolean `true`, expected a string"},
      {"open_url", json::array({"https://example.org/"}),
       "invalid args `url` for command `open_url`: command open_url missing required key url"},
      {"reveal_item_in_dir", json::object(),
       "invalid args `path` for command `reveal_item_in_dir`: command reveal_item_in_dir missing required key path"},
      {"reveal_item_in_dir",
       {{"path", json::array()}},
       "invalid args `path` for command `reveal_item_in_dir`: invalid type: sequence, expected a string"},
  };
  fixture f;
  for (const auto& r : rows) {
    auto answer = f.one(f.message("plugin:opener|" + r.cmd, r.arguments));
    EXPECT_FALSE(answer.ok) << r.cmd << " " << r.arguments.dump();
    EXPECT_EQ(text_of(answer), r.text);
  }
  EXPECT_TRUE(f.urls->opened.empty());
  EXPECT_TRUE(f.paths->calls.empty());

  // Marked raw, the payload counts as bytes, and the command refuses it because it needs a keyed
  // value.
  json bytes = f.message("plugin:opener|open_url", json::array({104, 116}));
  bytes["raw"] = true;
  EXPECT_EQ(text_of(f.one(bytes)),
            "invalid args `url` for command `open_url`: command open_url expected a value for key url but the IPC call "
            "used a bytes payload");
}

TEST(opener_commands, reveal_reaches_the_file_manager_and_open_path_is_refused_to_pages) {
  fixture f;
  auto revealed = f.one(f.message("plugin:opener|reveal_item_in_dir", {{"path", "/tmp/a file.txt"}}));
  EXPECT_TRUE(revealed.ok) << text_of(revealed);
  EXPECT_TRUE(revealed.body.is_null());
  ASSERT_EQ(f.paths->calls.size(), 1u);
  EXPECT_EQ(f.paths->calls[0].what, "reveal_item_in_dir");
  EXPECT_EQ(f.paths->calls[0].path, "/tmp/a file.txt");

  // Page messages may not call open_path, and the path opener is not reached.
  auto refused = f.one(f.message("plugin:opener|open_path", {{"path", "/tmp"}}));
  EXPECT_EQ(text_of(refused), "Command plugin:opener|open_path not allowed by ACL");
  EXPECT_EQ(f.paths->calls.size(), 1u);

  // Present all the same, for a capability that grants it.
  auto opened = f.direct("opener", "open_path", {{"path", "/tmp"}, {"with", "xdg-open"}});
  EXPECT_TRUE(opened.ok) << text_of(opened);
  ASSERT_EQ(f.paths->calls.size(), 2u);
  EXPECT_EQ(f.paths->calls[1].program, std::optional<std::string>("xdg-open"));
}

TEST(opener_commands, the_url_opener_is_in_the_state_store) {
  fixture f;
  EXPECT_EQ(f.app->handle().get_managed_state<zs::url_opener>(), f.urls);
  // With its link-click script on, the plug-in's script is in every page.
  const auto* main = f.backend->window("main");
  ASSERT_NE(main, nullptr);
  bool found = false;
  // At least one startup script of main must mention the open_url command.
  for (const auto& script : main->startup_scripts)
    found = found || script.find("plugin:opener|open_url") != std::string::npos;
  EXPECT_TRUE(found);
}

TEST(gio_path_opener, refuses_relative_and_missing_paths_before_asking_the_system) {
  // This opener is built for real. Both calls are refused by its own checks, so no program is
  // launched.
  auto opener = zs::gtk::make_gio_path_opener();
  auto relative = opener->reveal_item_in_dir("docs/readme.txt");
  ASSERT_FALSE(relative.ok());
  EXPECT_EQ(relative.failure().text, "the path is not absolute: docs/readme.txt");
  auto missing = opener->open_path("/nonexistent/zolvi-test-file", std::string("true"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.failure().text, "the path does not exist: /nonexistent/zolvi-test-file");
}
