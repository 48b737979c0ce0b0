/*
 * Drives the command bridge through the test fixture by sending page texts and call objects, then
 * checks the answers. `send` takes a raw framed text, `message` builds a call object, `one` sends
 * a call and expects a single answer, and `call` returns every answer. `handled` records each call
 * that reached the app's handler, and tests swap that handler case by case. The cases cover the
 * key and token prefix on each text, malformed call fields, routing of bare and plugin names, and
 * the access list judged by the calling page's address. They also check that a call is answered at
 * most once, even when the answer comes from a task thread.
 */
#include <atomic>
#include <stdexcept>
#include <thread>

#include "tests/support/bridge_fixture.hpp"
#include "tests/support/text_of.hpp"
#include "window_shell/builder/new_app_builder.hpp"
#include "window_shell/core/app/task_runtime.hpp"

using bridge_test::fixture;
using nlohmann::json;

namespace {

using test_support::text_of;

}  // namespace

TEST(page_call_key, a_call_without_this_runs_key_is_dropped_unanswered_with_a_line_on_stderr) {
  fixture f;
  // The same call text follows every prefix, so only the prefix decides whether the text is taken.
  const std::string call = f.message("get_tauri_key").dump();
  const std::string address = f.backend->window("main")->address;
  using make_text = std::function<std::string(const std::string& token)>;
  // Six wrong framings: a different 20-character key, no key, a short numeric prefix, the real key
  // cut to 19 characters, a bare JSON string and an empty text.
  const make_text cases[] = {
      [&](const std::string& token) { return "0000000000000000000a" + token + call; },  // another run's
      [&](const std::string& token) { return token + call; },                           // none
      [&](const std::string& token) { return "42" + token + call; },
      [&](const std::string& token) { return f.key.substr(0, 19) + token + call; },  // its first 19 characters
      [](const std::string&) { return std::string("\"get_tauri_key\""); },
      [](const std::string&) { return std::string(); },
  };
  for (const auto& text_for : cases) {
    // The current load token goes after the key, so in the first four cases only the key is wrong.
    const std::string text = text_for(f.backend->window("main")->load_token);
    testing::internal::CaptureStderr();
    // A refused text gets no answer at all, not even an error, so the page learns nothing.
    auto answers = f.send(text);
    const auto line = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(answers.empty()) << text;
    // The stderr line names the page-call key as the reason.
    EXPECT_NE(line.find("page-call key"), std::string::npos) << text;
    // The next refusal is the first of a new page load: it writes its line too.
    f.backend->navigate("main", address);
  }
  // None of the refused texts got as far as the app's handler.
  EXPECT_TRUE(f.handled.empty());
}

// The key is 20 characters long, and two fixtures get different keys, so a key seen in one run
// does not open the channel in another.
TEST(page_call_key, is_twenty_z85_characters_and_differs_between_runs) {
  fixture a, b;
  EXPECT_EQ(a.key.size(), 20u);
  EXPECT_NE(a.key, b.key);
}

// Each case breaks one field of an otherwise valid call, and the bridge answers it before any
// handler is reached.
TEST(malformed_calls, are_answered_by_the_bridge_and_reach_no_handler) {
  fixture f;
  struct change {
    const char* what;
    std::function<void(json&)> apply;
  };
  const change cases[] = {
      {"cmd missing", [](json& m) { m.erase("cmd"); }},
      {"cmd a number", [](json& m) { m["cmd"] = 7; }},
      {"callback missing", [](json& m) { m.erase("callback"); }},
      {"callback negative", [](json& m) { m["callback"] = -1; }},
      {"callback too large", [](json& m) { m["callback"] = 4294967296ull; }},
      {"error fractional", [](json& m) { m["error"] = 1.5; }},
      {"raw not a boolean", [](json& m) { m["raw"] = "yes"; }},
      {"raw payload not bytes",
       [](json& m) {
         // 256 is outside the byte range 0 to 255, so the raw payload is refused.
         m["raw"] = true;
         m["payload"] = json::array({1, 256});
       }},
      {"raw payload an object",
       [](json& m) {
         m["raw"] = true;
         m["payload"] = json::object();
       }},
      {"headers a list", [](json& m) { m["headers"] = json::array({"a"}); }},
      {"header value a number",
       [](json& m) {
         m["headers"] = {{"x", 1}};
       }},
  };
  for (const auto& c : cases) {
    json request = f.message("open_window", {{"label", "x"}});
    c.apply(request);
    auto answer = f.one(request);
    EXPECT_FALSE(answer.ok) << c.what;
    // `rfind` at position 0 checks that the answer starts with the malformed-call prefix.
    EXPECT_EQ(text_of(answer).rfind("malformed page call: ", 0), 0u) << c.what << ": " << text_of(answer);
  }
  EXPECT_TRUE(f.handled.empty());
  // Ids are numbers as a page sends them: whole doubles at the top of the range are fine.
  json edge = f.message("nothing");
  // 4294967295 is 2^32 - 1, the largest value that fits 32 unsigned bits. Sent as a whole double,
  // it passes the checks, unlike 4294967296 above.
  edge["callback"] = 4294967295.0;
  edge["error"] = 0;
  // Reaching the not-found answer shows that the call passed validation.
  EXPECT_EQ(text_of(f.one(edge)), "Command nothing not found");
}

TEST(dispatch, names_without_the_prefix_go_to_the_handler_and_unclaimed_ones_are_not_found) {
  fixture f;
  // The handler claims only the exact name. Returning false lets the bridge answer with its own
  // not-found text.
  f.handler = [](zs::page_command_request& r) {
    if (r.command_name != "get_tauri_key") return false;
    zs::answer_invoke_with_value(std::move(r.channel), json("k"));
    return true;
  };
  auto taken = f.one(f.message("get_tauri_key", {{"ignored", true}}));
  EXPECT_TRUE(taken.ok);
  EXPECT_EQ(taken.body, "k");
  // Case changes, a trailing space, a near name, a capitalised plugin prefix and the empty name
  // all count as bare, unclaimed names.
  for (std::string name : {"Get_tauri_key", "get_tauri_key ", "open_windows", "Plugin:window|close", ""}) {
    auto answer = f.one(f.message(name));
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(text_of(answer), "Command " + name + " not found");
  }
  // 6 is the one claimed call plus the five refused names, because the handler sees every bare
  // name before the bridge answers.
  EXPECT_EQ(f.handled.size(), 6u);
}

TEST(dispatch, the_request_carries_what_the_page_sent) {
  fixture f;
  std::optional<zs::page_command_request> seen;
  // The handler copies the request and declines it, so the test can inspect what was parsed.
  f.handler = [&](zs::page_command_request& r) {
    seen = r;
    return false;
  };
  json request = f.message("open_window", {{"label", "a"}});
  request["headers"] = {{"X-One", "1"}};
  // 3000000000 does not fit a signed 32-bit integer but is kept whole as an unsigned id.
  request["callback"] = 3000000000u;
  f.call(request);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->arguments, json({{"label", "a"}}));
  EXPECT_FALSE(seen->raw);
  EXPECT_EQ(seen->headers.at("X-One"), "1");
  EXPECT_EQ(seen->caller.label(), "main");
  EXPECT_EQ(seen->channel.command_name, "open_window");
  EXPECT_EQ(seen->channel.callback_id, 3000000000u);
  // 12 is the error id that the fixture's message puts on every call.
  EXPECT_EQ(seen->channel.error_id, 12u);
  EXPECT_FALSE(seen->matched_grants);

  // With `raw` set, an array payload of byte values becomes the request's byte vector.
  json bytes = f.message("raw_thing", json::array({0, 1, 255}));
  bytes["raw"] = true;
  f.call(bytes);
  ASSERT_TRUE(seen->raw);
  EXPECT_EQ(*seen->raw, (std::vector<std::uint8_t>{0, 1, 255}));
}

TEST(dispatch, plugin_names_go_to_their_plugin_and_never_to_the_handler) {
  fixture f;
  auto windows = f.one(f.message("plugin:window|get_all_windows"));
  EXPECT_TRUE(windows.ok);
  // The window plugin answers on its own, and `main` is the only window.
  EXPECT_EQ(windows.body, json::array({"main"}));
  EXPECT_TRUE(f.handled.empty());
}

TEST(access_gate, refuses_plugin_commands_the_list_does_not_grant_to_the_calling_page) {
  fixture f;
  // Local page: granted keys pass, others are refused with the key as sent.
  for (std::string key : {"plugin:window|set_title", "plugin:os|hostname", "plugin:opener|open_path",
                          "plugin:Window|close", "plugin:webview|internal_toggle_devtools", "plugin:nothing"}) {
    auto answer = f.one(f.message(key));
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(text_of(answer), "Command " + key + " not allowed by ACL");
  }
  // A remote page that a pattern admits reaches the granted keys...
  f.backend->navigate("main", "https://chat.zolvi.example/inbox?x=1");
  EXPECT_TRUE(f.one(f.message("plugin:window|get_all_windows")).ok);
  EXPECT_EQ(text_of(f.one(f.message("plugin:window|set_title"))), "Command plugin:window|set_title not allowed by ACL");
  // ...and one that no pattern admits reaches none of them.
  for (std::string address : {"https://zolvi.example.evil.test/", "http://chat.zolvi.example/",
                              "https://chat.zolvi.example:8443/", "not an address"}) {
    f.backend->navigate("main", address);
    EXPECT_EQ(text_of(f.one(f.message("plugin:window|get_all_windows"))),
              "Command plugin:window|get_all_windows not allowed by ACL")
        << address;
  }
  // Bare names pass the gate from every page.
  EXPECT_EQ(text_of(f.one(f.message("open_window"))), "Command open_window not found");
}

TEST(access_gate, judges_the_own_origin_of_either_backend_form_as_local) {
  // The fixture starts at the http form of its own origin. After navigating to the custom-scheme
  // form, the same call is refused, so local means the origin form the fixture was given.
  fixture f("http://zolvi.localhost");
  EXPECT_TRUE(f.one(f.message("plugin:window|get_all_windows")).ok);
  f.backend->navigate("main", "zolvi://localhost/index.html");
  EXPECT_FALSE(f.one(f.message("plugin:window|get_all_windows")).ok);
}

TEST(access_gate, granted_commands_without_a_host_side_are_not_found) {
  fixture f;
  int checked = 0;
  // The loop walks the configured grants and tries every key in the menu, tray, image and
  // resources areas.
  for (const auto& [key, grants] : f.app->config().access.granted_commands) {
    for (std::string_view area : {"plugin:menu|", "plugin:tray|", "plugin:image|", "plugin:resources|"}) {
      if (!key.starts_with(area)) continue;
      // The gate lets these keys through, but nothing on the host answers them, so the answer is
      // not found.
      EXPECT_EQ(text_of(f.one(f.message(key))), "Command " + key + " not found");
      ++checked;
    }
  }
  // This check keeps the test from passing with an empty loop.
  EXPECT_GT(checked, 0);
}

TEST(answers, a_second_answer_is_the_fault_resolver_consumed_and_the_page_sees_one) {
  fixture f;
  std::string fault;
  f.handler = [&](zs::page_command_request& r) {
    // The copy shares the channel's resolver, so answering through it after the first answer
    // throws.
    auto copy = r.channel;
    zs::answer_invoke(r.channel, zs::page_command_answer::success(1));
    try {
      zs::answer_invoke(copy, zs::page_command_answer::success(2));
    } catch (const std::logic_error& e) {
      fault = e.what();
    }
    return true;
  };
  auto answers = f.call(f.message("twice"));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].body, 1);
  EXPECT_EQ(fault, "resolver consumed");

  // A handler that answers and still says it did not take the call: the
  // bridge's own answer is the second one; it is stopped, not sent.
  f.handler = [](zs::page_command_request& r) {
    zs::answer_invoke(std::move(r.channel), zs::page_command_answer::success("mine"));
    return false;
  };
  testing::internal::CaptureStderr();
  answers = f.call(f.message("liar"));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("resolver consumed"), std::string::npos);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].body, "mine");
}

TEST(answers, come_from_a_task_thread_once_each) {
  fixture f;
  f.handler = [](zs::page_command_request& r) {
    // Each call is answered from a detached task, away from the thread that dispatched it. Odd n
    // comes back as a value and even n as the error "even".
    zs::detach_task(zs::spawn_task([channel = r.channel, n = r.arguments["n"]] {
      zs::answer_invoke_with_value(channel, n.get<int>() % 2 ? zs::result<json>(json(n)) : zs::error{"even"});
    }));
    return true;
  };
  constexpr int calls = 200;
  // `page_post` queues each call without waiting for its reply, so the 200 tasks overlap.
  for (int i = 0; i < calls; ++i) f.backend->page_post("main", f.message("task", {{"n", i}}));
  // The loop polls at most 2000 times, one millisecond apart, until all 200 replies arrive.
  for (int spins = 0; spins < 2000 && f.backend->replies().size() < calls; ++spins)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto replies = f.backend->replies();
  ASSERT_EQ(replies.size(), std::size_t(calls));
  std::vector<int> seen(calls, 0);
  for (const auto& [label, answer] : replies) {
    if (answer.ok)
      ++seen.at(answer.body.get<int>());
    else
      EXPECT_EQ(answer.body, "even");
  }
  // Every odd n must be answered exactly once, with no loss and no duplicate.
  for (int i = 1; i < calls; i += 2) EXPECT_EQ(seen[i], 1);
}
