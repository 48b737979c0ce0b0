#include "tests/support/bridge_fixture.hpp"

using bridge_test::fixture;
using nlohmann::json;

namespace {

std::string text_of(const zs::page_command_answer& answer) {
  return answer.body.is_string() ? answer.body.get<std::string>() : answer.body.dump();
}

}  // namespace

TEST(event_commands, listeners_receive_emitted_events_until_unlistened) {
  fixture f;
  f.one(f.message("plugin:webview|create_webview_window",
                  {{"options", {{"label", "chatwindow"}, {"url", "index.html"}}}}));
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

  EXPECT_TRUE(f.one(f.message("plugin:event|unlisten", {{"event", "news"}, {"eventId", any_main}})).ok);
  f.one(f.message("plugin:event|emit", {{"event", "news"}}));
  f.one(f.message("plugin:event|emit", {{"event", "other"}}));
  f.backend->run_pending();
  EXPECT_EQ(scripts("main").size(), 2u);
  EXPECT_EQ(scripts("chatwindow").size(), 5u);
  (void)watch_main;
}
