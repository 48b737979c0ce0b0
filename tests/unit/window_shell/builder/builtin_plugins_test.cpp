/*
 * Sends badly formed plug-in commands through the bridge fixture and checks the error text each
 * one produces. f.message builds a request for a command and its arguments, and f.one delivers it
 * and returns its single answer. text_of reads the answer's error text. Every expected text names
 * the offending argument key and the command, followed by the decoder's own reason.
 */
#include "tests/support/bridge_fixture.hpp"
#include "tests/support/text_of.hpp"

using bridge_test::fixture;
using nlohmann::json;

namespace {

using test_support::text_of;

}  // namespace

TEST(argument_errors, name_the_argument_and_the_command) {
  fixture f;
  struct row {
    std::string cmd;
    json args;
    std::string text;
  };
  // The rows cover a missing key, a wrong type, an enum variant that does not exist, and a
  // negative number where u32 is expected.
  const row rows[] = {
      {"plugin:window|close", json::object(),
       "invalid args `label` for command `close`: command close missing required key label"},
      {"plugin:window|close",
       {{"label", 3}},
       "invalid args `label` for command `close`: invalid type: integer `3`, expected a string"},
      {"plugin:event|listen",
       {{"event", "e"}, {"handler", 1}, {"target", {{"kind", "Nobody"}}}},
       "invalid args `target` for command `listen`: unknown variant `Nobody`, expected one of `Any`, `AnyLabel`, "
       "`Window`, `Webview`, `WebviewWindow`"},
      {"plugin:event|listen",
       {{"event", "e"}, {"handler", -4}},
       "invalid args `handler` for command `listen`: invalid type: integer `-4`, expected u32"},
      {"plugin:event|unlisten",
       {{"event", "e"}},
       "invalid args `eventId` for command `unlisten`: command unlisten missing required key eventId"},
      {"plugin:webview|create_webview_window", json::object(),
       "invalid args `options` for command `create_webview_window`: command create_webview_window missing required "
       "key options"},
  };
  // Every row must fail; the command name is added to the failure output to tell the rows apart.
  for (const auto& r : rows) {
    auto answer = f.one(f.message(r.cmd, r.args));
    EXPECT_FALSE(answer.ok) << r.cmd;
    EXPECT_EQ(text_of(answer), r.text) << r.cmd;
  }
  json bytes = f.message("plugin:window|close", json::array({1}));
  // With raw set, the array is treated as a bytes payload. It has no keys, so even the first
  // required key cannot be read.
  bytes["raw"] = true;
  EXPECT_EQ(text_of(f.one(bytes)),
            "invalid args `label` for command `close`: command close expected a value for key label but the IPC call "
            "used a bytes payload");
}
