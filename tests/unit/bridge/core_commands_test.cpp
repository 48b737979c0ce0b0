/*
 * Drives the bridge's built-in window, web view, event and app commands through the fixture's
 * page-call path on the hand-driven backend, and checks each answer's body or its exact error
 * text. Most tests are tables of rows, each pairing a command and its arguments with the one text
 * the answer must carry. Window and web view changes are read back through the same commands or
 * from the backend's window record. Tests that create windows or emit events call run_pending
 * after the answer, because the resulting work waits on the loop until then.
 */
#include "bridge_fixture.hpp"
#include "window_shell/core/app/texts.hpp"
#include "window_shell/plugins/app/app_plugin.hpp"

using bridge_test::fixture;
using nlohmann::json;

namespace {

// String bodies, such as error texts, compare as the text itself; any other body compares as its
// JSON dump.
std::string text_of(const zs::page_command_answer& answer) {
  return answer.body.is_string() ? answer.body.get<std::string>() : answer.body.dump();
}

}  // namespace

// Each error names the argument's key and the command's bare name (the part after the bar), then
// gives the decoding reason.
TEST(argument_errors, name_the_argument_and_the_command) {
  fixture f;
  struct row {
    std::string cmd;
    json args;
    std::string text;
  };
  const row rows[] = {
      {"plugin:window|close", json::object(),
       "invalid args `label` for command `close`: command close missing required key label"},
      {"plugin:window|close", {{"label", 3}},
       "invalid args `label` for command `close`: invalid type: integer `3`, expected a string"},
      {"plugin:event|listen", {{"event", "e"}, {"handler", 1}, {"target", {{"kind", "Nobody"}}}},
       "invalid args `target` for command `listen`: unknown variant `Nobody`, expected one of `Any`, `AnyLabel`, "
       "`Window`, `Webview`, `WebviewWindow`"},
      {"plugin:event|listen", {{"event", "e"}, {"handler", -4}},
       "invalid args `handler` for command `listen`: invalid type: integer `-4`, expected u32"},
      {"plugin:event|unlisten", {{"event", "e"}},
       "invalid args `eventId` for command `unlisten`: command unlisten missing required key eventId"},
      {"plugin:webview|create_webview_window", json::object(),
       "invalid args `options` for command `create_webview_window`: command create_webview_window missing required "
       "key options"},
  };
  for (const auto& r : rows) {
    auto answer = f.one(f.message(r.cmd, r.args));
    EXPECT_FALSE(answer.ok) << r.cmd;
    EXPECT_EQ(text_of(answer), r.text) << r.cmd;
  }
  // With raw set, the payload counts as bytes, so no keyed argument can be read from it, and the
  // error says a bytes payload was used.
  json bytes = f.message("plugin:window|close", json::array({1}));
  bytes["raw"] = true;
  EXPECT_EQ(text_of(f.one(bytes)),
            "invalid args `label` for command `close`: command close expected a value for key label but the IPC call "
            "used a bytes payload");
}

// The adjust hook adds a handler that records every close request and vetoes it.
TEST(window_commands, close_goes_through_the_close_request_and_unknown_labels_are_not_found) {
  std::vector<std::string> asked;
  fixture f("zolvi://localhost", [&](zs::app_builder& b) {
    zs::add_window_event_handler(b, [&](const zs::app_window& w, zs::window_event& e) {
      if (std::holds_alternative<zs::close_requested>(e)) {
        asked.push_back(w.label());
        zs::veto_close_request(e);
      }
    });
  });
  // An unknown label answers before any close request is raised, so `asked` ends up holding only
  // "main".
  EXPECT_EQ(text_of(f.one(f.message("plugin:window|close", {{"label", "nobody"}}))), "window not found");
  // Closing answers ok with a null body even though the handler vetoed it.
  auto answer = f.one(f.message("plugin:window|close", {{"label", "main"}}));
  EXPECT_TRUE(answer.ok);
  EXPECT_TRUE(answer.body.is_null());
  EXPECT_EQ(asked, std::vector<std::string>{"main"});
  EXPECT_FALSE(f.backend->window("main")->destroyed);  // the handler vetoed it
}

// The window is built on the loop after the answer, hence the run_pending before reading its
// record.
TEST(webview_commands, create_webview_window_reads_the_options_and_builds_the_window) {
  fixture f;
  auto made = f.one(f.message("plugin:webview|create_webview_window",
                              {{"options", {{"label", "manageWindow"}, {"url", "index.html"}, {"title", "T"},
                                            {"parent", "main"}}}}));
  EXPECT_TRUE(made.ok) << text_of(made);
  f.backend->run_pending();
  const auto* w = f.backend->window("manageWindow");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->settings.title, "T");
  EXPECT_EQ(w->parent_label, "main");
  // Labels come back with "main" first, then the new window.
  EXPECT_EQ(f.one(f.message("plugin:window|get_all_windows")).body, json::array({"main", "manageWindow"}));

  // A second window with a taken label is refused. A non-string label is checked only by the
  // error's opening, tested with rfind at position 0.
  auto again = f.one(f.message("plugin:webview|create_webview_window",
                               {{"options", {{"label", "manageWindow"}, {"url", "index.html"}}}}));
  EXPECT_EQ(text_of(again), "a window with label `manageWindow` already exists");
  auto bad = f.one(f.message("plugin:webview|create_webview_window", {{"options", {{"label", 5}}}}));
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(text_of(bad).rfind("invalid args `options` for command `create_webview_window`: ", 0), 0u)
      << text_of(bad);

  EXPECT_TRUE(f.one(f.message("plugin:webview|webview_close", {{"label", "manageWindow"}})).ok);
  f.backend->run_pending();
  EXPECT_TRUE(f.backend->window("manageWindow")->destroyed);
}

// Creates a second window, then three listeners for "news": main for any target (handler 101),
// chatwindow for any target (202), and chatwindow watching only main (303). listen answers the new
// listener's id.
TEST(event_commands, listeners_receive_emitted_events_until_unlistened) {
  fixture f;
  f.one(f.message("plugin:webview|create_webview_window", {{"options", {{"label", "chatwindow"}, {"url", "index.html"}}}}));
  f.backend->run_pending();
  auto listen = [&](const std::string& in, json target, int handler) {
    json args = {{"event", "news"}, {"handler", handler}};
    if (!target.is_null()) args["target"] = target;
    auto answer = f.one(f.message("plugin:event|listen", args), in);
    EXPECT_TRUE(answer.ok) << text_of(answer);
    return answer.body.get<std::uint32_t>();
  };
  const auto any_main = listen("main", nullptr, 101);
  const auto any_chat = listen("chatwindow", nullptr, 202);
  const auto watch_main = listen("chatwindow", {{"kind", "WebviewWindow"}, {"label", "main"}}, 303);
  EXPECT_NE(any_main, any_chat);
  auto scripts = [&](const std::string& label) { return f.backend->window(label)->evaluated_scripts; };

  // An emit with no target reaches all three listeners: one script in main and two in chatwindow
  // (202 and 303). Each script calls the page function named by the handler with the event, the id
  // and the payload.
  EXPECT_TRUE(f.one(f.message("plugin:event|emit", {{"event", "news"}, {"payload", {{"n", 1}}}})).ok);
  f.backend->run_pending();
  ASSERT_EQ(scripts("main").size(), 1u);
  EXPECT_EQ(scripts("main")[0], "window[\"_101\"] && window[\"_101\"]({\"event\":\"news\",\"id\":" +
                                    std::to_string(any_main) + ",\"payload\":{\"n\":1}})");
  EXPECT_EQ(scripts("chatwindow").size(), 2u);

  // To main: main's own listener and the one that watches main.
  f.one(f.message("plugin:event|emit_to", {{"event", "news"}, {"target", {{"kind", "AnyLabel"}, {"label", "main"}}}}));
  f.backend->run_pending();
  EXPECT_EQ(scripts("main").size(), 2u);
  EXPECT_EQ(scripts("main")[1].find("payload"), std::string::npos);
  ASSERT_EQ(scripts("chatwindow").size(), 3u);
  EXPECT_NE(scripts("chatwindow")[2].find("_303"), std::string::npos);

  // After main's listener is removed, "news" adds nothing to main and two scripts to chatwindow (3
  // + 2 = 5). "other" has no listener, so it adds nothing anywhere.
  EXPECT_TRUE(f.one(f.message("plugin:event|unlisten", {{"event", "news"}, {"eventId", any_main}})).ok);
  f.one(f.message("plugin:event|emit", {{"event", "news"}}));
  f.one(f.message("plugin:event|emit", {{"event", "other"}}));
  f.backend->run_pending();
  EXPECT_EQ(scripts("main").size(), 2u);
  EXPECT_EQ(scripts("chatwindow").size(), 5u);
  (void)watch_main;
}

// Name and version come from the real context; the shell version is the library's constant.
TEST(app_commands, answer_the_name_and_versions) {
  fixture f;
  EXPECT_EQ(f.one(f.message("plugin:app|name")).body, "ZOLVI");
  EXPECT_EQ(f.one(f.message("plugin:app|version")).body, "1.0.0");
  EXPECT_EQ(f.one(f.message("plugin:app|shell_version")).body, std::string(zs::shell_version));
}

// hide and show flip is_visible, and a logical 640×480 reads back as floating-point sizes.
TEST(window_commands, read_and_change_the_window_named_by_label) {
  fixture f;
  auto call = [&](const std::string& cmd, json args) { return f.one(f.message("plugin:window|" + cmd, args)); };
  EXPECT_EQ(call("is_visible", {{"label", "main"}}).body, true);
  EXPECT_TRUE(call("hide", {{"label", "main"}}).ok);
  EXPECT_EQ(call("is_visible", {{"label", "main"}}).body, false);
  EXPECT_TRUE(call("show", {{"label", "main"}}).ok);
  EXPECT_EQ(call("is_visible", {{"label", "main"}}).body, true);
  EXPECT_TRUE(call("set_size", {{"label", "main"}, {"value", {{"Logical", {{"width", 640}, {"height", 480}}}}}}).ok);
  EXPECT_EQ(call("inner_size", {{"label", "main"}}).body, json({{"width", 640.0}, {"height", 480.0}}));
  EXPECT_EQ(text_of(call("is_visible", {{"label", "elsewhere"}})), "window not found");
  struct row {
    json value;
    std::string text;
  };
  // A null value means the key is left out of the arguments entirely. A value of the string
  // "1e400" is refused as a type error; it is not read as a number.
  const row rows[] = {
      {nullptr, "invalid args `value` for command `set_size`: command set_size missing required key value"},
      {{{"Huge", {{"width", 1}, {"height", 1}}}},
       "invalid args `value` for command `set_size`: unknown variant `Huge`, expected `Logical` or `Physical`"},
      {{{"Logical", {{"width", 1}}}}, "invalid args `value` for command `set_size`: missing field `height`"},
      {{{"Logical", {{"width", "1e400"}, {"height", 480}}}},
       "invalid args `value` for command `set_size`: invalid type: string \"1e400\", expected f64"},
  };
  for (const auto& r : rows) {
    json args = {{"label", "main"}};
    if (!r.value.is_null()) args["value"] = r.value;
    EXPECT_EQ(text_of(call("set_size", args)), r.text);
  }
  // A negative side is refused, not clamped; what the refusal says it
  // expected ends with the range that the size limits set.
  const std::pair<json, std::string> negative[] = {
      {{{"Logical", {{"width", -1}, {"height", 480}}}},
       "invalid args `value` for command `set_size`: invalid value: integer `-1`, expected a size "},
      {{{"Physical", {{"width", 640}, {"height", -0.5}}}},
       "invalid args `value` for command `set_size`: invalid value: floating point `-0.5`, expected a size "},
  };
  // Only the start of each text is compared, because the rest states the range set by the size
  // limits.
  for (const auto& [value, start] : negative) {
    auto answer = call("set_size", {{"label", "main"}, {"value", value}});
    EXPECT_FALSE(answer.ok) << value.dump();
    EXPECT_TRUE(text_of(answer).starts_with(start)) << text_of(answer);
  }
  // A refused size leaves the window as it was.
  EXPECT_EQ(call("inner_size", {{"label", "main"}}).body, json({{"width", 640.0}, {"height", 480.0}}));
  // Granted keys without a host side on any backend answer not found.
  EXPECT_EQ(text_of(call("set_title", {{"label", "main"}})), "Command plugin:window|set_title not allowed by ACL");
}

// Position and size are read back through the web view commands, and zoom straight from the
// backend's window record.
TEST(webview_commands, read_and_change_the_web_view_named_by_label) {
  fixture f;
  auto call = [&](const std::string& cmd, json args) { return f.one(f.message("plugin:webview|" + cmd, args)); };
  EXPECT_EQ(call("webview_position", {{"label", "main"}}).body, json({{"x", 0}, {"y", 0}}));
  EXPECT_TRUE(call("set_webview_size", {{"label", "main"}, {"value", {{"Logical", {{"width", 700}, {"height", 500}}}}}}).ok);
  EXPECT_EQ(call("webview_size", {{"label", "main"}}).body, json({{"width", 700.0}, {"height", 500.0}}));
  // The testing backend's scale factor is 1, so a physical size lands unchanged.
  EXPECT_TRUE(call("set_webview_size", {{"label", "main"}, {"value", {{"Physical", {{"width", 320}, {"height", 240}}}}}}).ok);
  EXPECT_EQ(call("webview_size", {{"label", "main"}}).body, json({{"width", 320.0}, {"height", 240.0}}));
  EXPECT_TRUE(call("set_webview_zoom", {{"label", "main"}, {"value", 1.5}}).ok);
  EXPECT_EQ(f.backend->window("main")->zoom, 1.5);

  struct row {
    std::string cmd;
    json args;
    std::string text;
  };
  // An unknown label answers "window not found" even with a valid zoom. Zooms of 0 and -2.5 fall
  // outside 0.1 to 10, and a bare number is not a size variant.
  const row rows[] = {
      {"webview_size", {{"label", "nobody"}}, "window not found"},
      {"set_webview_zoom", {{"label", "nobody"}, {"value", 2}}, "window not found"},
      {"webview_position", json::object(),
       "invalid args `label` for command `webview_position`: command webview_position missing required key label"},
      {"set_webview_zoom", {{"label", "main"}},
       "invalid args `value` for command `set_webview_zoom`: command set_webview_zoom missing required key value"},
      {"set_webview_zoom", {{"label", "main"}, {"value", "big"}},
       "invalid args `value` for command `set_webview_zoom`: invalid type: string \"big\", expected f64"},
      {"set_webview_zoom", {{"label", "main"}, {"value", 0}},
       "invalid args `value` for command `set_webview_zoom`: invalid value: integer `0`, expected a zoom factor from 0.1 to 10"},
      {"set_webview_zoom", {{"label", "main"}, {"value", -2.5}},
       "invalid args `value` for command `set_webview_zoom`: invalid value: floating point `-2.5`, expected a zoom factor from 0.1 to 10"},
      {"set_webview_size", {{"label", "main"}, {"value", {{"Logical", {{"height", 1}}}}}},
       "invalid args `value` for command `set_webview_size`: missing field `width`"},
      {"set_webview_size", {{"label", "main"}, {"value", 5}},
       "invalid args `value` for command `set_webview_size`: invalid type: integer `5`, expected a logical or physical "
       "size"},
  };
  for (const auto& r : rows) {
    auto answer = call(r.cmd, r.args);
    EXPECT_FALSE(answer.ok) << r.cmd;
    EXPECT_EQ(text_of(answer), r.text) << r.cmd << " " << r.args.dump();
  }
  // A negative physical width is refused. Afterwards the zoom is still 1.5 and the size is still
  // the earlier 320×240.
  auto negative = call("set_webview_size", {{"label", "main"}, {"value", {{"Physical", {{"width", -320}, {"height", 240}}}}}});
  EXPECT_FALSE(negative.ok);
  EXPECT_TRUE(text_of(negative).starts_with(
      "invalid args `value` for command `set_webview_size`: invalid value: integer `-320`, expected a size "))
      << text_of(negative);
  // Refused changes leave the web view as it was.
  EXPECT_EQ(f.backend->window("main")->zoom, 1.5);
  EXPECT_EQ(call("webview_size", {{"label", "main"}}).body, json({{"width", 320.0}, {"height", 240.0}}));
}

// Each row leaves out or spoils one part: windowLabel is reported missing even when options is
// present. The label texts come from zs::text, so they are compared to the shared builders rather
// than to literals.
TEST(webview_commands, create_webview_checks_its_arguments_and_refuses_a_second_web_view_in_a_window) {
  fixture f;
  auto call = [&](json args) { return text_of(f.one(f.message("plugin:webview|create_webview", args))); };
  const json good = {{"label", "side"}, {"url", "index.html"}};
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
  // Arguments that pass every check into an existing window are still refused, because that window
  // already holds its one web view; live_labels shows nothing was created.
  EXPECT_EQ(call({{"windowLabel", "main"}, {"options", good}}),
            "window `main` already holds its web view; a window holds exactly one");
  EXPECT_EQ(f.backend->live_labels(), std::vector<std::string>{"main"});
}
