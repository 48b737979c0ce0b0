// A web view's page channel on the hand-driven backend, as a page's texts
// reach it: what is answered, with which bytes, and what is dropped with a
// line on the standard error.
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/bridge_fixture.hpp"
#include "window_shell/core/bridge/page_channel.hpp"

using bridge_test::fixture;
using nlohmann::json;

namespace {

// What a test page knows when it sends: this run's key, the token its page
// load opened the channel with, and the token of the page load before it.
struct page_view {
  std::string key;
  std::string token;
  std::string previous_token;
  std::string call(const std::string& cmd) const { return test_app::page_message(cmd).dump(); }
};

TEST(page_channel, answers_each_text_it_takes_once_and_drops_the_rest_with_a_line) {
  struct row {
    const char* what;
    std::function<std::string(const page_view&)> text;
    std::optional<std::string> reply;  // the text the page receives; none when dropped
    const char* line;                  // what the standard error says, when anything
  };
  const row rows[] = {
      {"a call of this page load", [](const page_view& p) { return p.key + p.token + p.call("get_tauri_key"); },
       R"({"body":"Command get_tauri_key not found","ok":false})", ""},
      {"not JSON text", [](const page_view& p) { return p.key + p.token + "{\"cmd\":"; },
       R"({"body":"malformed page call: the message is not JSON text","ok":false})", ""},
      {"JSON that is not an object", [](const page_view& p) { return p.key + p.token + "[\"get_tauri_key\"]"; },
       R"({"body":"malformed page call: the message is not an object","ok":false})", ""},
      {"an object that is no call",
       [](const page_view& p) { return p.key + p.token + R"({"cmd":7,"callback":1,"error":2})"; },
       R"({"body":"malformed page call: `cmd` is not a text","ok":false})", ""},
      {"another run's key", [](const page_view& p) { return std::string(20, 'k') + p.token + p.call("get_tauri_key"); },
       std::nullopt, "the page-call key is not this run's"},
      {"no key and token at all", [](const page_view& p) { return p.call("get_tauri_key"); }, std::nullopt,
       "the page-call key is not this run's"},
      {"the token of the page load before",
       [](const page_view& p) { return p.key + p.previous_token + p.call("get_tauri_key"); }, std::nullopt,
       "the call is not from the web view's current page"},
      {"a token no page opened with",
       [](const page_view& p) { return p.key + std::string(32, 'f') + p.call("get_tauri_key"); }, std::nullopt,
       "the call is not from the web view's current page"},
      {"a second opening of the page load", [](const page_view& p) { return p.key + p.token; }, std::nullopt,
       "the page of this load has opened its channel already"},
  };
  for (const row& r : rows) {
    fixture f;
    page_view page{f.key, "", f.backend->window("main")->load_token};
    f.backend->navigate("main", f.backend->window("main")->address);  // a reload: a new page load
    page.token = f.backend->window("main")->load_token;
    ASSERT_NE(page.token, page.previous_token);

    testing::internal::CaptureStderr();
    const auto replies = f.send(r.text(page));
    const auto err = testing::internal::GetCapturedStderr();
    if (r.reply) {
      ASSERT_EQ(replies.size(), 1u) << r.what;
      EXPECT_EQ(replies.front(), *r.reply) << r.what;
    } else {
      EXPECT_TRUE(replies.empty()) << r.what;
    }
    EXPECT_NE(err.find(r.line), std::string::npos) << r.what << ": " << err;
    if (!*r.line) {
      EXPECT_EQ(err, "") << r.what;
    }
    // A dropped message never reached a handler; a malformed call neither.
    const bool reached = std::string_view(r.what) == "a call of this page load";
    EXPECT_EQ(f.handled.size(), reached ? 1u : 0u) << r.what;
  }
}

TEST(page_channel, writes_one_reply_text_however_often_the_router_answers) {
  // A router that answers twice, the second time from another thread: the
  // page receives the first answer, once, written the transport's way (the
  // members in order, invalid UTF-8 as U+FFFD).
  fixture f("zolvi://localhost", [](zs::app_builder& builder) {
    builder.page_messages = [](const zs::app_window&, json, zs::page_reply reply) {
      reply(
          zs::page_command_answer::failure("a\xFF"
                                           "b"));
      std::thread([reply] { reply(zs::page_command_answer::success(2)); }).join();
    };
  });
  const auto replies = f.send(f.framed(f.message("anything").dump()));
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies.front(),
            "{\"body\":\"a\xEF\xBF\xBD"
            "b\",\"ok\":false}");
  EXPECT_EQ(zs::page_reply_text(zs::page_command_answer::success(json{{"b", 1}, {"a", nullptr}})),
            R"({"body":{"a":null,"b":1},"ok":true})");
}

TEST(page_channel, a_closed_window_takes_no_more_calls) {
  fixture f;
  const std::string text = f.framed(f.message("get_tauri_key").dump());
  ASSERT_EQ(f.send(text).size(), 1u);
  ASSERT_TRUE(f.backend->user_close("main"));
  f.backend->run_pending();
  EXPECT_TRUE(f.send(text).empty());
}

}  // namespace
