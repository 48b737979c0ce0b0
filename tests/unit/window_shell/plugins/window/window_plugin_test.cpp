/*
 * Drives the window plugin's commands through the bridge fixture, sending one message per call and
 * checking the single answer's ok flag, body or refusal text. The close test installs a window
 * event handler that records and vetoes each close request, so a close command reaches the app's
 * handler but leaves the window alive. The second test walks visibility and size on the window
 * labelled main. It then feeds malformed and negative set_size values and checks the exact refusal
 * text and that the earlier size survives.
 */
#include "tests/support/bridge_fixture.hpp"
#include "tests/support/text_of.hpp"

using bridge_test::fixture;
using nlohmann::json;

namespace {

using test_support::text_of;

}  // namespace

TEST(window_commands, close_goes_through_the_close_request_and_unknown_labels_are_not_found) {
  std::vector<std::string> asked;
  // The handler records the label of every window whose close is requested, so the test can tell
  // which close calls reached the app.
  fixture f("zolvi://localhost", [&](zs::app_builder& b) {
    zs::add_window_event_handler(b, [&](const zs::app_window& w, zs::window_event& e) {
      if (std::holds_alternative<zs::close_requested>(e)) {
        asked.push_back(w.label());
        // Vetoing is what keeps the main window alive for the destroyed check at the end.
        zs::veto_close_request(e);
      }
    });
  });
  // An unknown label is refused before any close request is raised, which is why asked ends up
  // holding only main.
  EXPECT_EQ(text_of(f.one(f.message("plugin:window|close", {{"label", "nobody"}}))), "window not found");
  auto answer = f.one(f.message("plugin:window|close", {{"label", "main"}}));
  EXPECT_TRUE(answer.ok);
  // A close that was requested counts as success with a null body, even though the handler then
  // vetoed it.
  EXPECT_TRUE(answer.body.is_null());
  EXPECT_EQ(asked, std::vector<std::string>{"main"});
  EXPECT_FALSE(f.backend->window("main")->destroyed);  // the handler vetoed it
}

TEST(window_commands, read_and_change_the_window_named_by_label) {
  fixture f;
  // call prefixes the command with plugin:window| and returns the one answer, so each check below
  // is a single round trip.
  auto call = [&](const std::string& cmd, json args) { return f.one(f.message("plugin:window|" + cmd, args)); };
  EXPECT_EQ(call("is_visible", {{"label", "main"}}).body, true);
  EXPECT_TRUE(call("hide", {{"label", "main"}}).ok);
  EXPECT_EQ(call("is_visible", {{"label", "main"}}).body, false);
  EXPECT_TRUE(call("show", {{"label", "main"}}).ok);
  EXPECT_EQ(call("is_visible", {{"label", "main"}}).body, true);
  // The size is a one-key object whose key names the unit; Logical 640 by 480 comes back from
  // inner_size as the doubles 640.0 and 480.0.
  EXPECT_TRUE(call("set_size", {{"label", "main"}, {"value", {{"Logical", {{"width", 640}, {"height", 480}}}}}}).ok);
  EXPECT_EQ(call("inner_size", {{"label", "main"}}).body, json({{"width", 640.0}, {"height", 480.0}}));
  EXPECT_EQ(text_of(call("is_visible", {{"label", "elsewhere"}})), "window not found");
  struct row {
    json value;
    std::string text;
  };
  // Each row pairs a malformed value with the exact refusal text; a null value stands for leaving
  // the key out.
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
    // Only non-null rows add the key, so the first row tests the missing-key path rather than a
    // JSON null.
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
  // Only the start of the text is compared, because the expected range that follows depends on the
  // size limits.
  for (const auto& [value, start] : negative) {
    auto answer = call("set_size", {{"label", "main"}, {"value", value}});
    // dump() prints the offending value when the check fails.
    EXPECT_FALSE(answer.ok) << value.dump();
    EXPECT_TRUE(text_of(answer).starts_with(start)) << text_of(answer);
  }
  // A refused size leaves the window as it was.
  EXPECT_EQ(call("inner_size", {{"label", "main"}}).body, json({{"width", 640.0}, {"height", 480.0}}));
  // Granted keys without a host side on any backend answer not found.
  EXPECT_EQ(text_of(call("set_title", {{"label", "main"}})), "Command plugin:window|set_title not allowed by ACL");
}
