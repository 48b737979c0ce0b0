// The sizes, places and zoom factors a page can set, held to the limits of
// window_limits.hpp: a refused call is answered with an argument error and
// leaves the window as it was.
#include <limits>

#include "tests/support/bridge_fixture.hpp"
#include "tests/support/text_of.hpp"

using bridge_test::fixture;
using nlohmann::json;

namespace {

using test_support::text_of;

// Builds a size in the tagged form the window commands read, either logical or physical units.
json logical(json width, json height) { return {{"Logical", {{"width", width}, {"height", height}}}}; }
json physical(json width, json height) { return {{"Physical", {{"width", width}, {"height", height}}}}; }

// Infinity and NaN test that non-finite numbers are refused like values that are too large.
const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

TEST(page_limits, sizes_places_and_zoom_outside_their_limits_change_nothing) {
  fixture f;
  const auto* main = f.backend->window("main");
  ASSERT_NE(main, nullptr);
  // These texts end every refusal. One range per kind of value is shared by all the commands that
  // read it.
  const std::string size = ", expected a size from 0 to 16384";
  const std::string position = ", expected a position from -32768 to 32768";
  const std::string zoom = ", expected a zoom factor from 0.1 to 10";
  struct row {
    std::string cmd;  // "window|..." or "webview|..."
    json args;
    std::string error;  // empty: accepted
  };
  // Wraps a size value as a set-size argument for the `main` window.
  const auto set_size = [](json value) { return json{{"label", "main"}, {"value", value}}; };
  // The rows run in order against one window. Accepted rows change it, and each refused row is
  // checked against whatever state the window had just before it. The number in a refusal is
  // quoted as it was read: integer, or floating point with `.0`, exponent, `inf` or `NaN`.
  const row rows[] = {
      // The ends of each range are inside it.
      {"window|set_size", set_size(logical(16384, 0)), ""},
      {"window|set_size", set_size(physical(16384.0, 16384)), ""},
      {"webview|set_webview_size", set_size(logical(0.0, 16384)), ""},
      {"webview|set_webview_zoom", {{"label", "main"}, {"value", 0.1}}, ""},
      {"webview|set_webview_zoom", {{"label", "main"}, {"value", 10}}, ""},
      {"window|set_size", set_size(logical(40000, 40000)),
       "invalid args `value` for command `set_size`: invalid value: integer `40000`" + size},
      {"window|set_size", set_size(logical(800, 16385)),
       "invalid args `value` for command `set_size`: invalid value: integer `16385`" + size},
      {"window|set_size", set_size(physical(1e9, 600)),
       "invalid args `value` for command `set_size`: invalid value: floating point `1000000000.0`" + size},
      {"window|set_size", set_size(logical(-1, 600)),
       "invalid args `value` for command `set_size`: invalid value: integer `-1`" + size},
      {"window|set_size", set_size(logical(inf, 600)),
       "invalid args `value` for command `set_size`: invalid value: floating point `inf`" + size},
      {"window|set_size", set_size(logical(800, nan)),
       "invalid args `value` for command `set_size`: invalid value: floating point `NaN`" + size},
      {"webview|set_webview_size", set_size(logical(1e9, 1e9)),
       "invalid args `value` for command `set_webview_size`: invalid value: floating point `1000000000.0`" + size},
      {"webview|set_webview_size", set_size(physical(800, -0.5)),
       "invalid args `value` for command `set_webview_size`: invalid value: floating point `-0.5`" + size},
      {"webview|set_webview_zoom",
       {{"label", "main"}, {"value", 1e308}},
       "invalid args `value` for command `set_webview_zoom`: invalid value: floating point `1e+308`" + zoom},
      {"webview|set_webview_zoom",
       {{"label", "main"}, {"value", 10.5}},
       "invalid args `value` for command `set_webview_zoom`: invalid value: floating point `10.5`" + zoom},
      {"webview|set_webview_zoom",
       {{"label", "main"}, {"value", 0.09}},
       "invalid args `value` for command `set_webview_zoom`: invalid value: floating point `0.09`" + zoom},
      {"webview|set_webview_zoom",
       {{"label", "main"}, {"value", nan}},
       "invalid args `value` for command `set_webview_zoom`: invalid value: floating point `NaN`" + zoom},
      {"webview|set_webview_zoom",
       {{"label", "main"}, {"value", -inf}},
       "invalid args `value` for command `set_webview_zoom`: invalid value: floating point `-inf`" + zoom},
      // The testing backend has no monitors: a point within the limits gets
      // as far as the backend, one outside them does not.
      {"window|monitor_from_point",
       {{"label", "main"}, {"x", 32768}, {"y", -32768.0}},
       "the window command monitor_from_point is not available on this backend"},
      {"window|monitor_from_point",
       {{"label", "main"}, {"x", 1e300}, {"y", 0}},
       "invalid args `x` for command `monitor_from_point`: invalid value: floating point `1e+300`" + position},
      {"window|monitor_from_point",
       {{"label", "main"}, {"x", 0}, {"y", -32769}},
       "invalid args `y` for command `monitor_from_point`: invalid value: integer `-32769`" + position},
      {"window|monitor_from_point",
       {{"label", "main"}, {"x", nan}, {"y", 0}},
       "invalid args `x` for command `monitor_from_point`: invalid value: floating point `NaN`" + position},
      // The options of a new window, read by the window-settings reader.
      {"webview|create_webview_window",
       {{"options", {{"label", "huge"}, {"width", 40000}, {"height", 40000}}}},
       "invalid args `options` for command `create_webview_window`: invalid value: integer `40000`" + size},
      {"webview|create_webview_window",
       {{"options", {{"label", "far"}, {"x", 1e9}, {"y", 0}}}},
       "invalid args `options` for command `create_webview_window`: invalid value: floating point `1000000000.0`" +
           position},
      {"webview|create_webview_window",
       {{"options", {{"label", "tiny"}, {"maxWidth", -5}}}},
       "invalid args `options` for command `create_webview_window`: invalid value: integer `-5`" + size},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.cmd + " " + r.args.dump());
    // What the window looks like now; a refused call must leave it so.
    const double width = main->settings.width, height = main->settings.height, zoom_before = main->zoom;
    auto answer = f.one(f.message("plugin:" + r.cmd, r.args));
    // Runs the queued window work, so an accepted change would have landed before the comparison.
    f.backend->run_pending();
    if (r.error.empty()) {
      EXPECT_TRUE(answer.ok) << text_of(answer);
      // Accepted rows are expected to change the window, so the unchanged checks are skipped.
      continue;
    }
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(text_of(answer), r.error);
    EXPECT_EQ(main->settings.width, width);
    EXPECT_EQ(main->settings.height, height);
    EXPECT_EQ(main->zoom, zoom_before);
    // A refused window creation must leave `main` as the only live window.
    EXPECT_EQ(f.backend->live_labels(), std::vector<std::string>{"main"});
  }
  // The accepted rows did land.
  EXPECT_EQ(main->settings.width, 0.0);
  EXPECT_EQ(main->settings.height, 16384.0);
  EXPECT_EQ(main->zoom, 10.0);
}

}  // namespace
