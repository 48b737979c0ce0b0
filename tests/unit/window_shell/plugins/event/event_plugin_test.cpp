#include "tests/support/bridge_fixture.hpp"
#include "tests/support/text_of.hpp"

using bridge_test::fixture;
using nlohmann::json;

namespace {

using test_support::text_of;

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

// A listener is the page load's that made it: the next page in that web view,
// and a new window under the same label, hear nothing meant for it, and no
// other page can take it away.
TEST(event_commands, listeners_go_with_the_page_load_that_made_them) {
  fixture f;
  auto open_chat = [&] {
    auto opened = f.one(f.message("plugin:webview|create_webview_window",
                                  {{"options", {{"label", "chatwindow"}, {"url", "index.html"}}}}));
    ASSERT_TRUE(opened.ok) << text_of(opened);
    f.backend->run_pending();
  };
  open_chat();
  auto listen = [&](const std::string& in, int handler) {
    auto answer = f.one(f.message("plugin:event|listen", {{"event", "news"}, {"handler", handler}}), in);
    EXPECT_TRUE(answer.ok) << text_of(answer);
    return answer.body.is_number() ? answer.body.get<std::uint32_t>() : 0u;
  };
  auto emit = [&](const std::string& from) {
    EXPECT_TRUE(f.one(f.message("plugin:event|emit", {{"event", "news"}}), from).ok);
    f.backend->run_pending();
  };
  auto heard = [&](const std::string& label, int handler) {
    std::size_t n = 0;
    for (const auto& script : f.backend->window(label)->evaluated_scripts)
      n += script.find("window[\"_" + std::to_string(handler) + "\"]") == 0;
    return n;
  };

  const auto first_page = listen("main", 101);
  listen("chatwindow", 202);
  emit("chatwindow");
  EXPECT_EQ(heard("main", 101), 1u);
  EXPECT_EQ(heard("chatwindow", 202), 1u);

  // Another page may not remove main's listener: the call is answered, the
  // listener stays.
  EXPECT_TRUE(
      f.one(f.message("plugin:event|unlisten", {{"event", "news"}, {"eventId", json(first_page)}}), "chatwindow").ok);
  emit("chatwindow");
  EXPECT_EQ(heard("main", 101), 2u);

  // A navigation, and a reload of the same address, each leave the listeners
  // of the page before behind.
  for (const std::string address : {"zolvi://localhost/other.html", "zolvi://localhost/other.html"}) {
    SCOPED_TRACE(address);
    const auto before = heard("main", 101);
    f.backend->navigate("main", address);
    emit("chatwindow");
    EXPECT_EQ(heard("main", 101), before);
    // The new page's own listener hears the next event; the old page's
    // number is nothing to it.
    listen("main", 101);
    EXPECT_TRUE(f.one(f.message("plugin:event|unlisten", {{"event", "news"}, {"eventId", json(first_page)}})).ok);
    emit("chatwindow");
    EXPECT_EQ(heard("main", 101), before + 1);
  }

  // An event on its way when the page goes is not run in the next page.
  const auto before = heard("main", 101);
  f.backend->page_post("chatwindow", f.message("plugin:event|emit", {{"event", "news"}}));
  f.backend->navigate("main", "zolvi://localhost/third.html");
  f.backend->run_pending();
  EXPECT_EQ(heard("main", 101), before);

  // A window that ends takes its listeners along: the next window of that
  // label hears nothing the old one listened to.
  const auto chat_before = heard("chatwindow", 202);
  EXPECT_TRUE(f.one(f.message("plugin:webview|webview_close", {{"label", "chatwindow"}})).ok);
  f.backend->run_pending();
  open_chat();
  emit("main");
  EXPECT_EQ(heard("chatwindow", 202), 0u);
  EXPECT_GT(chat_before, 0u);
}
