/*
 * Tests the webview plugin through the bridge fixture by sending page messages and inspecting the
 * testing backend's window records. Window creation and closing are queued on the backend, so
 * run_pending must run before a window appears or is marked destroyed. The tests cover creating
 * windows and second web views, reading and changing size, position and zoom, and how options are
 * checked: labels, title length and the addresses a page may open. Refused calls must leave the
 * windows and their settings as they were.
 */
#include <algorithm>

#include "tests/support/bridge_fixture.hpp"
#include "tests/support/text_of.hpp"
#include "window_shell/core/app/texts.hpp"

using bridge_test::fixture;
using nlohmann::json;

namespace {

using test_support::text_of;

}  // namespace

TEST(webview_commands, create_webview_window_reads_the_options_and_builds_the_window) {
  fixture f;
  auto made = f.one(
      f.message("plugin:webview|create_webview_window",
                {{"options", {{"label", "manageWindow"}, {"url", "index.html"}, {"title", "T"}, {"parent", "main"}}}}));
  EXPECT_TRUE(made.ok) << text_of(made);
  // Creation is queued, so the window record exists only after the pending work runs.
  f.backend->run_pending();
  const auto* w = f.backend->window("manageWindow");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->settings.title, "T");
  EXPECT_EQ(w->parent_label, "main");
  // Both labels are listed, the fixture's main window first.
  EXPECT_EQ(f.one(f.message("plugin:window|get_all_windows")).body, json::array({"main", "manageWindow"}));

  auto again = f.one(f.message("plugin:webview|create_webview_window",
                               {{"options", {{"label", "manageWindow"}, {"url", "index.html"}}}}));
  EXPECT_EQ(text_of(again), "a window with label `manageWindow` already exists");
  auto bad = f.one(f.message("plugin:webview|create_webview_window", {{"options", {{"label", 5}}}}));
  EXPECT_FALSE(bad.ok);
  // rfind at position 0 only tests the prefix; the reason after it is not pinned.
  EXPECT_EQ(text_of(bad).rfind("invalid args `options` for command `create_webview_window`: ", 0), 0u) << text_of(bad);

  EXPECT_TRUE(f.one(f.message("plugin:webview|webview_close", {{"label", "manageWindow"}})).ok);
  f.backend->run_pending();
  // Closing is queued too; the record stays and is marked destroyed, so the pointer is still valid
  // here.
  EXPECT_TRUE(f.backend->window("manageWindow")->destroyed);
}

TEST(webview_commands, read_and_change_the_web_view_named_by_label) {
  fixture f;
  auto call = [&](const std::string& cmd, json args) { return f.one(f.message("plugin:webview|" + cmd, args)); };
  EXPECT_EQ(call("webview_position", {{"label", "main"}}).body, json({{"x", 0}, {"y", 0}}));
  EXPECT_TRUE(
      call("set_webview_size", {{"label", "main"}, {"value", {{"Logical", {{"width", 700}, {"height", 500}}}}}}).ok);
  // Sizes come back as floating-point numbers even when set as integers.
  EXPECT_EQ(call("webview_size", {{"label", "main"}}).body, json({{"width", 700.0}, {"height", 500.0}}));
  // The testing backend's scale factor is 1, so a physical size lands unchanged.
  EXPECT_TRUE(
      call("set_webview_size", {{"label", "main"}, {"value", {{"Physical", {{"width", 320}, {"height", 240}}}}}}).ok);
  EXPECT_EQ(call("webview_size", {{"label", "main"}}).body, json({{"width", 320.0}, {"height", 240.0}}));
  EXPECT_TRUE(call("set_webview_zoom", {{"label", "main"}, {"value", 1.5}}).ok);
  EXPECT_EQ(f.backend->window("main")->zoom, 1.5);

  struct row {
    std::string cmd;
    json args;
    std::string text;
  };
  // Labels that name no window give "window not found". Zoom must lie from 0.1 to 10, which rules
  // out both the integer 0 and -2.5. A size names Logical or Physical, and each needs both width
  // and height.
  const row rows[] = {
      {"webview_size", {{"label", "nobody"}}, "window not found"},
      {"set_webview_zoom", {{"label", "nobody"}, {"value", 2}}, "window not found"},
      {"webview_position", json::object(),
       "invalid args `label` for command `webview_position`: command webview_position missing required key label"},
      {"set_webview_zoom",
       {{"label", "main"}},
       "invalid args `value` for command `set_webview_zoom`: command set_webview_zoom missing required key value"},
      {"set_webview_zoom",
       {{"label", "main"}, {"value", "big"}},
       "invalid args `value` for command `set_webview_zoom`: invalid type: string \"big\", expected f64"},
      {"set_webview_zoom",
       {{"label", "main"}, {"value", 0}},
       "invalid args `value` for command `set_webview_zoom`: invalid value: integer `0`, expected a zoom factor from "
       "0.1 to 10"},
      {"set_webview_zoom",
       {{"label", "main"}, {"value", -2.5}},
       "invalid args `value` for command `set_webview_zoom`: invalid value: floating point `-2.5`, expected a zoom "
       "factor from 0.1 to 10"},
      {"set_webview_size",
       {{"label", "main"}, {"value", {{"Logical", {{"height", 1}}}}}},
       "invalid args `value` for command `set_webview_size`: missing field `width`"},
      {"set_webview_size",
       {{"label", "main"}, {"value", 5}},
       "invalid args `value` for command `set_webview_size`: invalid type: integer `5`, expected a logical or physical "
       "size"},
  };
  for (const auto& r : rows) {
    auto answer = call(r.cmd, r.args);
    EXPECT_FALSE(answer.ok) << r.cmd;
    EXPECT_EQ(text_of(answer), r.text) << r.cmd << " " << r.args.dump();
  }
  // A negative physical width is refused; only the start of the reason is fixed.
  auto negative =
      call("set_webview_size", {{"label", "main"}, {"value", {{"Physical", {{"width", -320}, {"height", 240}}}}}});
  EXPECT_FALSE(negative.ok);
  EXPECT_TRUE(text_of(negative).starts_with(
      "invalid args `value` for command `set_webview_size`: invalid value: integer `-320`, expected a size "))
      << text_of(negative);
  // Refused changes leave the web view as it was.
  EXPECT_EQ(f.backend->window("main")->zoom, 1.5);
  // The size is still the 320 by 240 set before the refused calls.
  EXPECT_EQ(call("webview_size", {{"label", "main"}}).body, json({{"width", 320.0}, {"height", 240.0}}));
}

TEST(webview_commands, create_webview_checks_its_arguments_and_refuses_a_second_web_view_in_a_window) {
  fixture f;
  auto call = [&](json args) { return text_of(f.one(f.message("plugin:webview|create_webview", args))); };
  const json good = {{"label", "side"}, {"url", "index.html"}};
  // Both windowLabel and options are required. Then the label must be valid and unused, the target
  // window must exist, and a window that already holds its web view takes no second one.
  EXPECT_EQ(call({{"options", good}}),
            "invalid args `windowLabel` for command `create_webview`: command create_webview missing required key "
            "windowLabel");
  EXPECT_EQ(call({{"windowLabel", "main"}}),
            "invalid args `options` for command `create_webview`: command create_webview missing required key options");
  EXPECT_EQ(call({{"windowLabel", "main"}, {"options", {{"url", "index.html"}}}}),
            "invalid args `options` for command `create_webview`: missing field `label`");
  EXPECT_EQ(call({{"windowLabel", "main"}, {"options", {{"label", "a b"}}}}), zs::text::label_invalid("a b"));
  EXPECT_EQ(call({{"windowLabel", "nobody"}, {"options", good}}), "window not found");
  EXPECT_EQ(call({{"windowLabel", "main"}, {"options", {{"label", "main"}}}}), zs::text::label_taken("main"));
  EXPECT_EQ(call({{"windowLabel", "main"}, {"options", good}}),
            "window `main` already holds its web view; a window holds exactly one");
  // None of the refused calls built anything, so main is still the only live window.
  EXPECT_EQ(f.backend->live_labels(), std::vector<std::string>{"main"});
}

// A page opens a window only where a page may navigate one, with texts the
// windowing system can take; a refusal builds nothing.
TEST(webview_commands, create_webview_window_refuses_addresses_and_texts_a_page_may_not_give_a_window) {
  fixture f;
  const std::string prefix = "invalid args `options` for command `create_webview_window`: ";
  const std::string scheme =
      "a page may open a window only on an http or https address or a page of the program's "
      "own, not on a `";
  struct row {
    json options;
    std::string error;  // empty: built
  };
  // http and https addresses, the program's own scheme on localhost and relative addresses are
  // accepted. Every other scheme is refused, including the own scheme on another host. A 4096-byte
  // title passes while a longer one is refused, and an empty label fails the 1 to 1024 byte rule.
  const row rows[] = {
      {{{"label", "remote"}, {"url", "https://manage.zolvi.example/manage/?time=1"}}, ""},
      {{{"label", "plain"}, {"url", "http://manage.zolvi.example/"}}, ""},
      {{{"label", "own"}, {"url", "zolvi://localhost/index.html"}}, ""},
      {{{"label", "relative"}, {"url", "chat.html?x=1"}}, ""},
      {{{"label", "long_title"}, {"url", "index.html"}, {"title", std::string(4096, 't')}}, ""},
      {{{"label", "local"}, {"url", "file:///etc/passwd"}}, prefix + scheme + "file:` address"},
      {{{"label", "script"}, {"url", "javascript:alert(1)"}}, prefix + scheme + "javascript:` address"},
      {{{"label", "source"}, {"url", "view-source:https://manage.zolvi.example/"}},
       prefix + scheme + "view-source:` address"},
      {{{"label", "blob"}, {"url", "blob:https://manage.zolvi.example/0b9c"}}, prefix + scheme + "blob:` address"},
      {{{"label", "ftp"}, {"url", "ftp://manage.zolvi.example/"}}, prefix + scheme + "ftp:` address"},
      {{{"label", "data"}, {"url", "data:text/html,<p>x</p>"}}, prefix + scheme + "data:` address"},
      {{{"label", "other_app"}, {"url", "zolvi://elsewhere/index.html"}}, prefix + scheme + "zolvi:` address"},
      {{{"label", ""}, {"url", "index.html"}}, prefix + "invalid length 0, expected a label of 1 to 1024 bytes"},
      {{{"label", "huge"}, {"url", "index.html"}, {"title", std::string(20'000'000, 't')}},
       prefix + "invalid length 20000000, expected a text of at most 4096 bytes"},
  };
  // Starts with main because the fixture already has that window.
  std::vector<std::string> built = {"main"};
  for (const auto& r : rows) {
    const std::string label = r.options.at("label");
    SCOPED_TRACE(label);
    auto answer = f.one(f.message("plugin:webview|create_webview_window", {{"options", r.options}}));
    // Pending work runs before the checks, so an accepted window exists and a refused one can be
    // shown absent.
    f.backend->run_pending();
    if (r.error.empty()) {
      EXPECT_TRUE(answer.ok) << text_of(answer);
      built.push_back(label);
    } else {
      EXPECT_FALSE(answer.ok);
      EXPECT_EQ(text_of(answer), r.error);
      EXPECT_EQ(f.backend->window(label), nullptr);
    }
  }
  // Both lists are sorted because the order of live_labels is not relied on.
  std::sort(built.begin(), built.end());
  auto live = f.backend->live_labels();
  std::sort(live.begin(), live.end());
  EXPECT_EQ(live, built);

  // A second web view's label is held to the same limits.
  auto empty =
      f.one(f.message("plugin:webview|create_webview", {{"windowLabel", "main"}, {"options", {{"label", ""}}}}));
  EXPECT_EQ(
      text_of(empty),
      "invalid args `options` for command `create_webview`: invalid length 0, expected a label of 1 to 1024 bytes");
}
