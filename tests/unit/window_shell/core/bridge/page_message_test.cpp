// What the host takes from a hostile page: deep values, lone surrogates, the
// channel's credentials, a flood of refused messages, and where the key lives.
#include <cstdio>
#include <string>

#include "tests/support/bridge_fixture.hpp"
#include "window_shell/core/bridge/page_message.hpp"

using bridge_test::fixture;
using nlohmann::json;

namespace {

std::string nested(std::size_t depth, const std::string& inner = "1") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

// The standard error of one piece of work, read back through a file.
struct captured_lines {
  std::FILE* file = std::tmpfile();
  ~captured_lines() { std::fclose(file); }
  std::string text() const {
    std::fflush(file);
    std::rewind(file);
    std::string out;
    char buffer[512];
    while (auto n = std::fread(buffer, 1, sizeof buffer, file)) out.append(buffer, n);
    return out;
  }
  std::size_t count(const std::string& what) const {
    const auto all = text();
    std::size_t n = 0;
    for (auto at = all.find(what); at != std::string::npos; at = all.find(what, at + 1)) ++n;
    return n;
  }
};

TEST(read_page_json, reads_any_depth_for_the_bridge_to_refuse) {
  // Deep, and never closed: the parser neither recurses nor accepts it.
  auto deep = zs::read_page_json(nested(80'000));
  ASSERT_TRUE(deep.ok());
  EXPECT_TRUE(zs::nests_deeper_than(deep.value(), zs::max_page_json_depth));
  EXPECT_FALSE(zs::read_page_json(std::string(80'000, '{')).ok());
}

TEST(read_page_json, reads_a_lone_surrogate_escape_as_the_replacement_character) {
  struct row {
    const char* text;
    const char* value;  // UTF-8
  };
  const row rows[] = {
      {R"(["a\ud800b"])",
       "a\xEF\xBF\xBD"
       "b"},
      {R"(["\udc00"])", "\xEF\xBF\xBD"},
      {R"(["\ud83d"])", "\xEF\xBF\xBD"},
      {R"(["\ud83d\ude00"])", "\xF0\x9F\x98\x80"},                    // a pair stays a pair
      {R"(["\ud83d\ud83d\ude00"])", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},  // a lone half before a pair
      {R"(["\\ud800"])", "\\ud800"},                                  // an escaped backslash, no escape
      {"[\"e\xED\xA0\x80"
       "f\"]",
       "e\xEF\xBF\xBD"
       "f"},  // a lone half in its three-byte form
      {"[\"g\xFFh\"]",
       "g\xEF\xBF\xBD"
       "h"},  // a byte that is no UTF-8
  };
  for (const row& r : rows) {
    auto read = zs::read_page_json(r.text);
    ASSERT_TRUE(read.ok()) << r.text;
    EXPECT_EQ(read.value().at(0).get<std::string>(), r.value) << r.text;
  }
  auto broken = zs::read_page_json("{\"a\":");
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.failure().text, "the message is not JSON text");
}

TEST(nests_deeper_than, counts_levels_of_arrays_and_objects_without_recursion) {
  EXPECT_FALSE(zs::nests_deeper_than(json(1), 0));
  EXPECT_TRUE(zs::nests_deeper_than(json::array(), 0));
  EXPECT_FALSE(zs::nests_deeper_than(json::parse(nested(3)), 3));
  EXPECT_TRUE(zs::nests_deeper_than(json::parse(nested(4)), 3));
  EXPECT_TRUE(zs::nests_deeper_than(json::parse(R"({"a":[1,{"b":[[2]]}]})"), 4));
  const json deep = json::parse(nested(80'000));
  EXPECT_TRUE(zs::nests_deeper_than(deep, 256));
}

TEST(deep_values, are_answered_with_an_argument_error_and_reach_no_command) {
  fixture f;
  ASSERT_EQ(
      f.one(f.message("plugin:event|listen", {{"event", "deep"}, {"handler", 7}, {"target", {{"kind", "Any"}}}})).ok,
      true);
  // Built by the parser and moved all the way: a copy would recurse itself.
  const std::string message = R"({"cmd":"plugin:event|emit","callback":11,"error":12,"raw":false,"headers":{},)"
                              R"("payload":{"event":"deep","payload":)" +
                              nested(80'000) + "}}";
  const auto before = f.backend->replies().size();
  f.backend->page_send("main", f.framed(message));
  f.backend->run_pending();
  const auto replies = f.backend->replies();
  ASSERT_EQ(replies.size(), before + 1);
  const auto& answer = replies.back().second;
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.body, "invalid args `payload` for command `emit`: the value nests deeper than 256 levels");
  EXPECT_TRUE(f.backend->window("main")->evaluated_scripts.empty());

  // A call of the launcher's own, deep in its arguments object itself.
  json own = f.message("open_window", json::parse(nested(1'000)));
  auto answers = f.call(own);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers.front().body,
            "invalid args `payload` for command `open_window`: the value nests deeper than 256 levels");
  EXPECT_TRUE(f.handled.empty());
}

TEST(page_scripts, the_key_lives_only_in_the_shell_world_scripts) {
  fixture f("zolvi://localhost", [](zs::app_builder& builder) {
    // A source whose scripts show what they were given.
    struct echoing final : zs::page_script_source {
      std::string marker() const override { return "marker"; }
      std::string transport() const override { return "transport"; }
      std::string labels(std::string_view w, std::string_view) const override { return std::string(w); }
      std::vector<std::string> core(bool, bool, std::string_view) const override { return {"core"}; }
      std::vector<std::string> shell_world(std::string_view key, std::string_view) const override {
        return {"world:" + std::string(key)};
      }
    };
    builder.page_scripts = std::make_shared<echoing>();
  });
  const auto* main = f.backend->window("main");
  ASSERT_NE(main, nullptr);
  for (const auto& script : main->startup_scripts) EXPECT_EQ(script.find(f.key), std::string::npos) << script;
  ASSERT_EQ(main->shell_world_scripts, std::vector<std::string>{"world:" + f.key});
}

const std::string key = "0123456789abcdefghij";
const std::string token_a(zs::page_credentials::load_token_size, 'a');
const std::string token_b(zs::page_credentials::load_token_size, 'b');

TEST(page_credentials, a_channel_opens_once_per_page_load_and_takes_only_that_loads_token) {
  captured_lines err;
  zs::page_credentials channel(key, "main", err.file);
  using v = zs::page_credentials::verdict;
  std::string_view body;
  EXPECT_EQ(channel.admit(key + token_a + "{}", body), v::refused);  // nothing opened yet
  EXPECT_EQ(channel.admit(key + token_a, body), v::opened);
  EXPECT_EQ(channel.admit(key + token_a + "{\"cmd\":1}", body), v::call);
  EXPECT_EQ(body, "{\"cmd\":1}");
  EXPECT_EQ(channel.admit(key + token_b, body), v::refused);         // a second opening of the same page
  EXPECT_EQ(channel.admit(key + token_b + "{}", body), v::refused);  // another page's token
  EXPECT_EQ(channel.admit(key + token_a + "{}", body), v::call);

  channel.page_changed();  // a reload: the old token is worth nothing
  EXPECT_EQ(channel.admit(key + token_a + "{}", body), v::refused);
  EXPECT_EQ(channel.admit(key + token_b, body), v::opened);
  EXPECT_EQ(channel.admit(key + token_b + "{}", body), v::call);

  std::string other_key = key;
  other_key[19] = 'J';
  for (const std::string& text : {other_key + token_b + "{}", key.substr(0, 19), std::string(), token_b + key + "{}"})
    EXPECT_EQ(channel.admit(text, body), v::refused) << text;

  channel.end();
  EXPECT_EQ(channel.admit(key + token_a, body), v::refused);  // a web view that ended opens nothing
}

TEST(page_credentials, a_page_of_the_shell_opens_no_channel_and_is_dropped_without_a_word) {
  captured_lines err;
  zs::page_credentials channel(key, "main", err.file);
  using v = zs::page_credentials::verdict;
  std::string_view body;
  EXPECT_FALSE(channel.holds(token_a));
  EXPECT_EQ(channel.admit(key + token_a, body), v::opened);
  EXPECT_TRUE(channel.holds(token_a));
  EXPECT_FALSE(channel.holds(token_b));

  channel.page_changed();
  channel.shell_page_shown();  // an error page took the web view
  EXPECT_FALSE(channel.holds(token_a));
  EXPECT_EQ(channel.admit(key + token_b, body), v::refused);
  EXPECT_EQ(channel.admit(key + token_b + "{}", body), v::refused);
  EXPECT_EQ(channel.admit(key + token_a + "{}", body), v::refused);
  EXPECT_EQ(err.text(), "");

  channel.page_changed();  // the retry loaded the page itself
  EXPECT_EQ(channel.admit(key + token_b, body), v::opened);
  EXPECT_EQ(channel.admit(key + token_b + "{}", body), v::call);
  // A forged key is still reported, whatever the page.
  channel.shell_page_shown();
  EXPECT_EQ(channel.admit("forged", body), v::refused);
  EXPECT_EQ(err.count("the page-call key is not this run's"), 1u) << err.text();
}

TEST(page_credentials, write_the_first_refusal_of_a_page_load_and_sum_up_the_rest_when_it_goes) {
  captured_lines err;
  {
    zs::page_credentials channel(key, "chatwindow", err.file);
    std::string_view body;
    for (int i = 0; i < 1000; ++i) channel.admit("forged" + std::to_string(i), body);
    EXPECT_EQ(err.count("\n"), 1u) << err.text();
    EXPECT_EQ(err.count("page call refused in web view chatwindow: the page-call key is not this run's"), 1u);
    channel.page_changed();
    EXPECT_EQ(err.count("page calls refused in web view chatwindow: 999 more after the first"), 1u) << err.text();
    channel.admit(key + token_a, body);
    channel.refuse_other("the message is not the transport's text");
    channel.refuse_other("the message is not the transport's text");
    EXPECT_EQ(err.count("\n"), 3u) << err.text();
  }  // the web view's end sums up the last page
  EXPECT_EQ(err.count("page calls refused in web view chatwindow: 1 more after the first"), 1u) << err.text();
  EXPECT_EQ(err.count("\n"), 4u) << err.text();
}

}  // namespace
