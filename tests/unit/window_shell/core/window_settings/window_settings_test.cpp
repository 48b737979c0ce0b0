/*
 * Tests zs::read_window_settings, which reads a JSON object, or a positional array of the 48
 * fields, into a window settings record or a failure carrying text, and
 * zs::window_settings_to_json, which writes a record back with camel-case keys and null for unset
 * optional fields. Most tests are tables of rows: each row's options are read, then either one
 * field of the JSON form or the failure text is compared. read_as_json folds both outcomes into
 * one value for the tables that compare fields. The rows fix the defaults, the title fallback, key
 * spellings, value conversions, the order in which errors are met, numeric and length limits, the
 * array form, and a round trip through the JSON form.
 */
#include <gtest/gtest.h>

#include <limits>

#include "window_shell/core/window_settings/window_settings.hpp"

namespace {

using json = nlohmann::json;

// The application's title for a window whose options name none.
constexpr std::string_view app_title = "Zolvi";

// The keys in the order the unknown-key error lists them.
const std::string all_keys =
    "one of `label`, `create`, `url`, `user-agent`, `userAgent`, `drag-drop-enabled`, "
    "`dragDropEnabled`, `center`, `x`, `y`, `width`, `height`, `min-width`, `minWidth`, "
    "`min-height`, `minHeight`, `max-width`, `maxWidth`, `max-height`, `maxHeight`, "
    "`resizable`, `maximizable`, `minimizable`, `closable`, `title`, `fullscreen`, `focus`, "
    "`transparent`, `maximized`, `visible`, `decorations`, `always-on-bottom`, "
    "`alwaysOnBottom`, `always-on-top`, `alwaysOnTop`, `visible-on-all-workspaces`, "
    "`visibleOnAllWorkspaces`, `content-protected`, `contentProtected`, `skip-taskbar`, "
    "`skipTaskbar`, `windowClassname`, `theme`, `title-bar-style`, `titleBarStyle`, "
    "`hidden-title`, `hiddenTitle`, `accept-first-mouse`, `acceptFirstMouse`, "
    "`tabbing-identifier`, `tabbingIdentifier`, `additional-browser-args`, "
    "`additionalBrowserArgs`, `shadow`, `window-effects`, `windowEffects`, `incognito`, "
    "`parent`, `proxy-url`, `proxyUrl`, `zoom-hotkeys-enabled`, `zoomHotkeysEnabled`, "
    "`browser-extensions-enabled`, `browserExtensionsEnabled`, `use-https-scheme`, "
    "`useHttpsScheme`, `devtools`, `background-color`, `backgroundColor`, "
    "`background-throttling`, `backgroundThrottling`";

// The fields in declared order, by camel-case key: the array form's order.
const char* const declared_keys[48] = {"label",
                                       "create",
                                       "url",
                                       "userAgent",
                                       "dragDropEnabled",
                                       "center",
                                       "x",
                                       "y",
                                       "width",
                                       "height",
                                       "minWidth",
                                       "minHeight",
                                       "maxWidth",
                                       "maxHeight",
                                       "resizable",
                                       "maximizable",
                                       "minimizable",
                                       "closable",
                                       "title",
                                       "fullscreen",
                                       "focus",
                                       "transparent",
                                       "maximized",
                                       "visible",
                                       "decorations",
                                       "alwaysOnBottom",
                                       "alwaysOnTop",
                                       "visibleOnAllWorkspaces",
                                       "contentProtected",
                                       "skipTaskbar",
                                       "windowClassname",
                                       "theme",
                                       "titleBarStyle",
                                       "hiddenTitle",
                                       "acceptFirstMouse",
                                       "tabbingIdentifier",
                                       "additionalBrowserArgs",
                                       "shadow",
                                       "windowEffects",
                                       "incognito",
                                       "parent",
                                       "proxyUrl",
                                       "zoomHotkeysEnabled",
                                       "browserExtensionsEnabled",
                                       "useHttpsScheme",
                                       "devtools",
                                       "backgroundColor",
                                       "backgroundThrottling"};

// Folds the two outcomes into one JSON value: a failure becomes an object whose only member is
// "error", and a success becomes the record's JSON form, whose keys are field names and so never
// include "error". Callers test contains("error") before reading a field.
json read_as_json(const json& options) {
  auto settings = zs::read_window_settings(options, app_title);
  if (!settings.ok()) return json{{"error", settings.failure().text}};
  return zs::window_settings_to_json(settings.value());
}

TEST(read_window_settings, empty_object_gives_the_defaults) {
  // Every field appears in the JSON form, with unset optional ones as null; the expected title
  // "Zolvi" is the app_title passed to the reader, not a value fixed in the record.
  const json defaults = json::parse(R"({
    "label": "main", "create": true, "url": "index.html", "userAgent": null,
    "dragDropEnabled": true, "center": false, "x": null, "y": null,
    "width": 800, "height": 600, "minWidth": null, "minHeight": null,
    "maxWidth": null, "maxHeight": null, "resizable": true, "maximizable": true,
    "minimizable": true, "closable": true, "title": "Zolvi", "fullscreen": false,
    "focus": true, "transparent": false, "maximized": false, "visible": true,
    "decorations": true, "alwaysOnBottom": false, "alwaysOnTop": false,
    "visibleOnAllWorkspaces": false, "contentProtected": false, "skipTaskbar": false,
    "windowClassname": null, "theme": null, "titleBarStyle": "visible",
    "hiddenTitle": false, "acceptFirstMouse": false, "tabbingIdentifier": null,
    "additionalBrowserArgs": null, "shadow": true, "windowEffects": null,
    "incognito": false, "parent": null, "proxyUrl": null, "zoomHotkeysEnabled": false,
    "browserExtensionsEnabled": false, "useHttpsScheme": false, "devtools": null,
    "backgroundColor": null, "backgroundThrottling": null})");
  EXPECT_EQ(read_as_json(json::object()), defaults);
  auto settings = zs::read_window_settings(json::object(), app_title);
  ASSERT_TRUE(settings.ok());
  // The JSON form writes the url as the bare string "index.html", so the typed field is checked
  // too: the default page is an application path, not an external address.
  EXPECT_EQ(settings->url, zs::page_address{zs::application_path{"index.html"}});
}

TEST(read_window_settings, a_window_without_a_title_takes_the_applications_default) {
  // Neither options object has a title key (one is empty, one sets other fields), so the default
  // passed as the second argument is taken in both.
  for (const json& options : {json::object(), json{{"label", "other"}, {"width", 400}}}) {
    auto read = zs::read_window_settings(options, "Another program");
    ASSERT_TRUE(read.ok()) << options.dump() << ": " << read.failure().text;
    EXPECT_EQ(read->title, "Another program") << options.dump();
  }
  // The fallback depends on the key being absent, not on the text being empty.
  auto named = zs::read_window_settings(json{{"title", ""}}, "Another program");
  ASSERT_TRUE(named.ok());
  EXPECT_EQ(named->title, "");  // a title given empty stays empty
}

// A window given an external page and a few fields; every field not named in the options is
// checked to keep its default.
TEST(read_window_settings, welcome_page_login_window) {
  const json options = {{"url", "https://manage.zolvi.example/console?time=1700000000000"},
                        {"center", true},
                        {"title", "Zolvi管理后台"},
                        {"devtools", false},
                        {"width", 900},
                        {"height", 600},
                        {"label", "manageWindow"}};
  auto read = zs::read_window_settings(options, app_title);
  ASSERT_TRUE(read.ok()) << read.failure().text;
  const auto& s = read.value();
  EXPECT_EQ(s.label, "manageWindow");
  // An https address is held as an external_address, with its query string kept as written.
  EXPECT_EQ(s.url, zs::page_address{zs::external_address{"https://manage.zolvi.example/console?time=1700000000000"}});
  EXPECT_EQ(s.title, "Zolvi管理后台");
  EXPECT_TRUE(s.center);
  // devtools is optional: the false given here differs from its absent value, which is unset and
  // shows as null.
  EXPECT_EQ(s.devtools, std::optional<bool>(false));
  EXPECT_EQ(s.width, 900.0);
  EXPECT_EQ(s.height, 600.0);
  // Unlike main, a log-in window may be resized and maximised; with no position
  // it is centred on the primary monitor.
  EXPECT_TRUE(s.resizable && s.maximizable && s.minimizable && s.closable);
  EXPECT_TRUE(s.focus && s.visible && s.decorations && s.shadow && s.drag_drop_enabled);
  // These optional fields were not given, so each stays unset and tests false.
  EXPECT_FALSE(s.x || s.y || s.parent || s.theme || s.background_throttling);
  EXPECT_EQ(s.title_bar_style, zs::title_bar_style::visible);
  EXPECT_FALSE(s.fullscreen || s.transparent || s.maximized || s.always_on_top || s.incognito || s.use_https_scheme);
}

// Each row reads its options and compares one field of the JSON form with value; keys given in
// kebab-case come back under their camel-case name.
TEST(read_window_settings, accepted_values) {
  struct row {
    const char* options;
    const char* key;
    const char* value;  // as the record's JSON form shows it
  };
  // Theme text is lower-cased, and other texts such as blue or an empty one read as light; a
  // titleBarStyle of "hidden" reads as visible. Colours come as a hex string with surrounding
  // spaces trimmed, a number array, or a red/green/blue object, with alpha 255 when not given:
  // "#fff" doubles each digit to ff, giving 255,255,255, and "#123456" gives 0x12=18, 0x34=52,
  // 0x56=86. Absolute proxy and page addresses are normalised (lower-case scheme and host, an http
  // root path of /), while "?time=1" is kept as written.
  const row rows[] = {
      {R"({"width":900})", "width", "900.0"},
      {R"({"width":900.0})", "width", "900.0"},
      {R"({"x":null})", "x", "null"},
      {R"({"x":10})", "x", "10.0"},
      {R"({"x":10})", "y", "null"},
      {R"({"min-width":100,"maxHeight":2000})", "minWidth", "100.0"},
      {R"({"min-width":100,"maxHeight":2000})", "maxHeight", "2000.0"},
      {R"({"devtools":null})", "devtools", "null"},
      {R"({"devtools":false})", "devtools", "false"},
      {R"({"devtools":true})", "devtools", "true"},
      {R"({"center":true})", "center", "true"},
      {R"({"title":""})", "title", "\"\""},
      {R"({"userAgent":"Zolvi/1.0"})", "userAgent", "\"Zolvi/1.0\""},
      {R"({"user-agent":null})", "userAgent", "null"},
      {R"({"windowClassname":"zolvi"})", "windowClassname", "\"zolvi\""},
      {R"({"parent":"main"})", "parent", "\"main\""},
      {R"({"skip-taskbar":true})", "skipTaskbar", "true"},
      {R"({"theme":"DARK"})", "theme", "\"dark\""},
      {R"({"theme":"dark"})", "theme", "\"dark\""},
      {R"({"theme":"DAR\u212A"})", "theme", "\"dark\""},  // Kelvin sign lower-cases to k
      {R"({"theme":"blue"})", "theme", "\"light\""},
      {R"({"theme":""})", "theme", "\"light\""},
      {R"({"theme":null})", "theme", "null"},
      {R"({"titleBarStyle":"Overlay"})", "titleBarStyle", "\"overlay\""},
      {R"({"title-bar-style":"TRANSPARENT"})", "titleBarStyle", "\"transparent\""},
      {R"({"titleBarStyle":"hidden"})", "titleBarStyle", "\"visible\""},
      {R"({"backgroundThrottling":"disabled"})", "backgroundThrottling", "\"disabled\""},
      {R"({"backgroundThrottling":"throttle"})", "backgroundThrottling", "\"throttle\""},
      {R"({"background-throttling":{"suspend":null}})", "backgroundThrottling", "\"suspend\""},
      {R"({"backgroundThrottling":null})", "backgroundThrottling", "null"},
      {R"({"backgroundColor":"#fff"})", "backgroundColor", "[255,255,255,255]"},
      {R"({"background-color":"  #123456  "})", "backgroundColor", "[18,52,86,255]"},
      {R"({"backgroundColor":[1,2,3]})", "backgroundColor", "[1,2,3,255]"},
      {R"({"backgroundColor":{"red":1,"green":2,"blue":3}})", "backgroundColor", "[1,2,3,255]"},
      {R"({"backgroundColor":null})", "backgroundColor", "null"},
      {R"({"proxyUrl":"http://127.0.0.1:8080"})", "proxyUrl", "\"http://127.0.0.1:8080/\""},
      {R"({"proxy-url":"socks5://proxy.zolvi.example:1080"})", "proxyUrl", "\"socks5://proxy.zolvi.example:1080\""},
      {R"({"proxyUrl":null})", "proxyUrl", "null"},
      {R"({"url":"?time=1"})", "url", "\"?time=1\""},
      {R"({"url":"HTTPS://Manage.Zolvi.Example"})", "url", "\"https://manage.zolvi.example/\""},
      {R"({"windowEffects":{"effects":["mica"]}})", "windowEffects",
       R"({"effects":["mica"],"state":null,"radius":null,"color":null})"},
      {R"({"window-effects":null})", "windowEffects", "null"},
      // A key repeated in the JSON text is one member, its last value.
      {R"({"width":1,"width":2})", "width", "2.0"},
  };
  for (const auto& r : rows) {
    auto read = read_as_json(json::parse(r.options));
    ASSERT_FALSE(read.contains("error")) << r.options << ": " << read["error"];
    // value is parsed as JSON too, so expected strings carry their JSON quotes.
    EXPECT_EQ(read[r.key], json::parse(r.value)) << r.options;
  }
}

// Unknown keys are matched exactly, in both case and spelling, and the error lists every accepted
// spelling. Members are met in byte order of their keys, because nlohmann::json objects are sorted
// by key: "Alpha" (A is 0x41) comes before "zoom", and "center" comes before "width", so the first
// failure in that order is the one reported.
TEST(read_window_settings, errors) {
  struct row {
    const char* options;
    std::string error;
  };
  // A field given under both spellings is refused under its camel-case name, but only once the
  // first value read is valid: "min-width" sorts before "minWidth" because '-' (0x2D) is below 'W'
  // (0x57), so its bad value fails first. Background throttling takes one of three lower-case
  // words, or a map with exactly one such key whose value is null. An empty label is refused by
  // its length.
  const row rows[] = {
      {R"({"Width":800})", "unknown field `Width`, expected " + all_keys},
      {R"({"minwidth":1})", "unknown field `minwidth`, expected " + all_keys},
      {R"({"window-classname":"x"})", "unknown field `window-classname`, expected " + all_keys},
      // The first member in byte order decides.
      {R"({"zoom":1,"Alpha":2})", "unknown field `Alpha`, expected " + all_keys},
      {R"({"width":"900","center":1})", "invalid type: integer `1`, expected a boolean"},
      {R"({"center":null})", "invalid type: null, expected a boolean"},
      {R"({"center":"true"})", "invalid type: string \"true\", expected a boolean"},
      {R"({"width":"900"})", "invalid type: string \"900\", expected f64"},
      {R"({"x":true})", "invalid type: boolean `true`, expected f64"},
      {R"({"height":[600]})", "invalid type: sequence, expected f64"},
      {R"({"title":null})", "invalid type: null, expected a string"},
      {R"({"label":5})", "invalid type: integer `5`, expected a string"},
      {R"({"label":""})", "invalid length 0, expected a label of 1 to 1024 bytes"},
      {R"({"userAgent":1.5})", "invalid type: floating point `1.5`, expected a string"},
      {R"({"devtools":"yes"})", "invalid type: string \"yes\", expected a boolean"},
      {R"({"userAgent":"a","user-agent":"b"})", "duplicate field `userAgent`"},
      {R"({"minWidth":1,"min-width":2})", "duplicate field `minWidth`"},
      {R"({"background-throttling":"suspend","backgroundThrottling":"suspend"})",
       "duplicate field `backgroundThrottling`"},
      // A bad value under the first key is met before the second key repeats it.
      {R"({"min-width":"x","minWidth":1})", "invalid type: string \"x\", expected f64"},
      {R"({"theme":5})", "invalid type: integer `5`, expected a string"},
      {R"({"titleBarStyle":null})", "invalid type: null, expected a string"},
      {R"({"titleBarStyle":{}})", "invalid type: map, expected a string"},
      {R"({"backgroundThrottling":"Disabled"})",
       "unknown variant `Disabled`, expected one of `disabled`, `suspend`, `throttle`"},
      {R"({"backgroundThrottling":5})", "invalid type: integer `5`, expected enum background_throttling_policy"},
      {R"({"backgroundThrottling":{"suspend":1}})", "invalid type: map, expected enum background_throttling_policy"},
      {R"({"backgroundThrottling":{"suspend":null,"throttle":null}})",
       "invalid type: map, expected enum background_throttling_policy"},
      {R"({"backgroundThrottling":{"Suspend":null}})", "invalid type: map, expected enum background_throttling_policy"},
      {R"({"backgroundThrottling":{}})", "invalid type: map, expected enum background_throttling_policy"},
      // The URL parser's reason, then the text as a quoted string.
      {R"({"proxyUrl":"127.0.0.1:8080"})", "missing-scheme-non-relative-URL: \"127.0.0.1:8080\""},
      {R"({"proxy-url":"http://proxy.zolvi.example:99999"})",
       "port-out-of-range: \"http://proxy.zolvi.example:99999\""},
      {R"({"proxyUrl":"a\"b"})", "missing-scheme-non-relative-URL: \"a\\\"b\""},
      {R"({"proxyUrl":5})", "invalid type: integer `5`, expected a string representing an URL"},
      {R"({"url":5})", "data did not match any form of page address"},
      {R"({"url":null})", "data did not match any form of page address"},
      {R"({"windowEffects":{}})", "missing field `effects`"},
      {R"({"windowEffects":{"effects":[],"blur":1}})",
       "unknown field `blur`, expected one of `effects`, `state`, `radius`, `color`"},
      {R"({"windowEffects":true})", "invalid type: boolean `true`, expected struct window_effects_settings"},
      {R"({"backgroundColor":"#12345"})",
       "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or "
       "#ffffffff"},
      {R"({"backgroundColor":"#ggg"})", "invalid digit found in string"},
      {R"({"backgroundColor":[1,2]})", "data did not match any form of color"},
      {R"({"backgroundColor":[1,2,300]})", "data did not match any form of color"},
      {"null", "invalid type: null, expected struct window_settings"},
      {"true", "invalid type: boolean `true`, expected struct window_settings"},
      {"5", "invalid type: integer `5`, expected struct window_settings"},
      {"\"main\"", "invalid type: string \"main\", expected struct window_settings"},
  };
  for (const auto& r : rows) {
    auto read = zs::read_window_settings(json::parse(r.options), app_title);
    // Failure is asserted first, so failure() is read only on a failed result.
    ASSERT_FALSE(read.ok()) << r.options;
    EXPECT_EQ(read.failure().text, r.error) << r.options;
  }
}

// A window larger than any monitor, or placed far past every one, only makes
// the windowing system allocate; the limits are those of window_limits.hpp.
TEST(read_window_settings, sizes_and_positions_outside_their_limits_are_refused) {
  // Both ranges include both ends: sizes run from 0 to 16384 and positions from -32768 to 32768,
  // and the min and max sizes share the size range.
  const std::string size = ", expected a size from 0 to 16384";
  const std::string position = ", expected a position from -32768 to 32768";
  struct row {
    json options;
    std::string key;    // the field read, when the options are accepted
    json value;         // its value as the record's JSON form shows it
    std::string error;  // else the refusal
  };
  // Refusals quote the number as it was held: an integer as written, and a double as the rows
  // show, for example 1e9 as 1000000000.0 and 1e308 as 1e+308. The unsigned row is parsed from
  // text so that it stays an unsigned 64-bit integer, which is past the range of a signed one.
  const row rows[] = {
      // The ends of each range are inside it.
      {{{"width", 0}, {"height", 16384}}, "height", 16384.0, ""},
      {{{"width", 16384.0}}, "width", 16384.0, ""},
      {{{"minWidth", 0}, {"maxHeight", 16384}}, "maxHeight", 16384.0, ""},
      {{{"x", -32768}, {"y", 32768.0}}, "x", -32768.0, ""},
      {{{"x", 0.5}, {"y", -0.5}}, "y", -0.5, ""},
      {{{"width", 40000}}, "", nullptr, "invalid value: integer `40000`" + size},
      {{{"height", 16384.5}}, "", nullptr, "invalid value: floating point `16384.5`" + size},
      {{{"height", -1.5}}, "", nullptr, "invalid value: floating point `-1.5`" + size},
      {json::parse(R"({"width":18446744073709551615})"), "", nullptr,
       "invalid value: integer `18446744073709551615`" + size},
      {{{"width", 1e308}}, "", nullptr, "invalid value: floating point `1e+308`" + size},
      {{{"min-width", -1}}, "", nullptr, "invalid value: integer `-1`" + size},
      {{{"minHeight", 1e9}}, "", nullptr, "invalid value: floating point `1000000000.0`" + size},
      {{{"max-width", 16385}}, "", nullptr, "invalid value: integer `16385`" + size},
      {{{"maxHeight", -0.25}}, "", nullptr, "invalid value: floating point `-0.25`" + size},
      {{{"x", 32769}}, "", nullptr, "invalid value: integer `32769`" + position},
      {{{"y", -1e300}}, "", nullptr, "invalid value: floating point `-1e+300`" + position},
      // Numbers that are not finite cannot come from JSON text, but can from a
      // value built in the program.
      {{{"width", std::numeric_limits<double>::infinity()}}, "", nullptr, "invalid value: floating point `inf`" + size},
      {{{"x", -std::numeric_limits<double>::infinity()}},
       "",
       nullptr,
       "invalid value: floating point `-inf`" + position},
      {{{"height", std::numeric_limits<double>::quiet_NaN()}},
       "",
       nullptr,
       "invalid value: floating point `NaN`" + size},
      {{{"y", std::numeric_limits<double>::quiet_NaN()}},
       "",
       nullptr,
       "invalid value: floating point `NaN`" + position},
      // A type error is still met first, and the first key in byte order decides.
      {{{"width", "40000"}}, "", nullptr, "invalid type: string \"40000\", expected f64"},
      {{{"height", 1e6}, {"width", 1e6}}, "", nullptr, "invalid value: floating point `1000000.0`" + size},
      {{{"center", 1}, {"width", 1e6}}, "", nullptr, "invalid type: integer `1`, expected a boolean"},
  };
  for (const auto& r : rows) {
    auto read = zs::read_window_settings(r.options, app_title);
    // An empty error means the row expects acceptance; key and value are then compared in the JSON
    // form.
    if (r.error.empty()) {
      ASSERT_TRUE(read.ok()) << r.options.dump() << ": " << read.failure().text;
      EXPECT_EQ(zs::window_settings_to_json(read.value())[r.key], r.value) << r.options.dump();
    } else {
      ASSERT_FALSE(read.ok()) << r.options.dump();
      EXPECT_EQ(read.failure().text, r.error) << r.options.dump();
    }
  }

  // The array form reads its fields by the same rules: element 9 is the width.
  json fields = json::array({"w", true, "index.html", nullptr, true, false, nullptr, nullptr, 40000});
  // The elements run label, create, url, userAgent, dragDropEnabled, center, x, y, then width; the
  // width's value error is reported before the array's shortness is.
  auto array = zs::read_window_settings(fields, app_title);
  ASSERT_FALSE(array.ok());
  EXPECT_EQ(array.failure().text, "invalid value: integer `40000`" + size);
}

// A record whose every field differs from its default, as options.
json rich_options() {
  // Uses camel-case keys only, one per field, so as_array can take each value by its declared_keys
  // name.
  return json::parse(R"({
    "label": "chatwindow", "create": false, "url": "https://chat.zolvi.example/?time=1",
    "userAgent": "Zolvi/1", "dragDropEnabled": false, "center": true, "x": 10, "y": 20.5,
    "width": 900, "height": 700, "minWidth": 300, "minHeight": 200, "maxWidth": 1900,
    "maxHeight": 1000, "resizable": false, "maximizable": false, "minimizable": false,
    "closable": false, "title": "Zolvi客服", "fullscreen": true, "focus": false,
    "transparent": true, "maximized": true, "visible": false, "decorations": false,
    "alwaysOnBottom": true, "alwaysOnTop": true, "visibleOnAllWorkspaces": true,
    "contentProtected": true, "skipTaskbar": true, "windowClassname": "zolvi-chat",
    "theme": "dark", "titleBarStyle": "overlay", "hiddenTitle": true,
    "acceptFirstMouse": true, "tabbingIdentifier": "zolvi", "additionalBrowserArgs": "--x",
    "shadow": false, "windowEffects": {"effects": ["blur"], "radius": 3},
    "incognito": true, "parent": "main", "proxyUrl": "http://127.0.0.1:3128/",
    "zoomHotkeysEnabled": true, "browserExtensionsEnabled": true, "useHttpsScheme": true,
    "devtools": true, "backgroundColor": [1, 2, 3, 4], "backgroundThrottling": "throttle"})");
}

// Builds the positional form from the first count entries of declared_keys. at() throws
// std::out_of_range when options lacks a key, so options must use the camel-case spellings.
json as_array(const json& options, std::size_t count) {
  json array = json::array();
  for (std::size_t i = 0; i < count; ++i) array.push_back(options.at(declared_keys[i]));
  return array;
}

TEST(read_window_settings, array_form_reads_like_the_object) {
  const json options = rich_options();
  // 48 members means each declared field is present exactly once, so the full array is complete.
  ASSERT_EQ(options.size(), 48u);
  auto from_object = zs::read_window_settings(options, app_title);
  ASSERT_TRUE(from_object.ok()) << from_object.failure().text;
  // The direct read's JSON form equals read_as_json's result only on success, so this also shows
  // that no error member came back.
  EXPECT_EQ(zs::window_settings_to_json(from_object.value()), read_as_json(options));

  auto from_array = zs::read_window_settings(as_array(options, 48), app_title);
  ASSERT_TRUE(from_array.ok()) << from_array.failure().text;
  // The same values in declared order give an equal record.
  EXPECT_EQ(from_array.value(), from_object.value());

  // backgroundThrottling is the last field and has a default in the array form, so dropping it is
  // accepted; that field is left unset and every other field matches.
  auto short_array = zs::read_window_settings(as_array(options, 47), app_title);
  ASSERT_TRUE(short_array.ok()) << short_array.failure().text;
  auto expected = from_object.value();
  expected.background_throttling.reset();
  EXPECT_EQ(short_array.value(), expected);
}

// A short array is refused with "invalid length N", where N is the index of the first missing
// element that has no default. Empty and two-element arrays both give 3, because label, create and
// url (indices 0 to 2) have defaults and userAgent (3) does not; 46 elements give 46, because
// backgroundColor at index 46 has no default.
TEST(read_window_settings, array_form_errors) {
  const json options = rich_options();
  const std::string short_what = ", expected struct window_settings with 48 elements";
  struct row {
    json array;
    std::string error;
  };
  // One element past the 48 declared.
  json long_array = as_array(options, 48);
  long_array.push_back(nullptr);
  // Index 8 is width, so a string there is a type error.
  json bad_element = as_array(options, 48);
  bad_element[8] = "900";
  // Both faults at once: the element's type error is met before the excess length is.
  json bad_and_long = bad_element;
  bad_and_long.push_back(1);
  const row rows[] = {
      {json::array(), "invalid length 3" + short_what},
      {json::array({"manageWindow", true}), "invalid length 3" + short_what},
      // Fields with a default in this form are passed over: center (5) is, x (6) is not.
      {as_array(options, 5), "invalid length 6" + short_what},
      {as_array(options, 46), "invalid length 46" + short_what},
      {long_array, "invalid length 49, expected fewer elements in array"},
      {json::array({5}), "invalid type: integer `5`, expected a string"},
      {bad_and_long, "invalid type: string \"900\", expected f64"},
  };
  for (const auto& r : rows) {
    auto read = zs::read_window_settings(r.array, app_title);
    ASSERT_FALSE(read.ok()) << r.array.dump();
    EXPECT_EQ(read.failure().text, r.error) << r.array.dump();
  }
}

// Reading the JSON form back must give an equal record, so every name and value the writer emits
// has to be accepted by the reader. The empty object covers unset optional fields written as null.
TEST(read_window_settings, json_form_reads_back_to_the_same_record) {
  for (const json& options : {json::object(), rich_options()}) {
    auto first = zs::read_window_settings(options, app_title);
    ASSERT_TRUE(first.ok()) << first.failure().text;
    auto again = zs::read_window_settings(zs::window_settings_to_json(first.value()), app_title);
    ASSERT_TRUE(again.ok()) << again.failure().text;
    EXPECT_EQ(again.value(), first.value());
  }
}

}  // namespace

// Texts that reach the windowing system, held to the limits of
// window_limits.hpp in bytes; a refusal gives the length, not the text.
TEST(read_window_settings, texts_past_their_limits_are_refused_by_length) {
  // The address limit: 2 * 1024 * 1024 = 2097152 bytes.
  const std::size_t mib2 = 2 * 1024 * 1024;
  const std::string address_head = "https://manage.zolvi.example/?q=";
  struct row {
    std::string key;
    std::string value;
    std::string error;  // empty: accepted
  };
  // Each limit is tested at its end and one byte past it. A url of address_head plus mib2 -
  // address_head.size() bytes of q is exactly 2097152 bytes and is accepted, while one byte more
  // gives 2097153 and is refused. A label needs at least one byte, but an empty title is accepted.
  const row rows[] = {
      {"label", "a", ""},
      {"label", std::string(1024, 'a'), ""},
      {"label", std::string(1025, 'a'), "invalid length 1025, expected a label of 1 to 1024 bytes"},
      {"title", "", ""},
      {"title", std::string(4096, 't'), ""},
      {"title", std::string(4097, 't'), "invalid length 4097, expected a text of at most 4096 bytes"},
      {"title", std::string(20'000'000, 't'), "invalid length 20000000, expected a text of at most 4096 bytes"},
      {"url", address_head + std::string(mib2 - address_head.size(), 'q'), ""},
      {"url", address_head + std::string(mib2 - address_head.size() + 1, 'q'),
       "invalid length 2097153, expected an address of at most 2097152 bytes"},
      {"url", std::string(mib2 + 1, 'p'), "invalid length 2097153, expected an address of at most 2097152 bytes"},
      {"windowClassname", std::string(1024, 'c'), ""},
      {"windowClassname", std::string(1025, 'c'), "invalid length 1025, expected a class name of at most 1024 bytes"},
  };
  for (const auto& r : rows) {
    // The trace names the key and the size rather than the value, which may be megabytes long.
    SCOPED_TRACE(r.key + " of " + std::to_string(r.value.size()) + " bytes");
    auto read = zs::read_window_settings(json{{r.key, r.value}}, app_title);
    if (r.error.empty()) {
      ASSERT_TRUE(read.ok()) << read.failure().text;
      // The accepted text comes back at its full length, not cut short.
      EXPECT_EQ(zs::window_settings_to_json(read.value())[r.key].get<std::string>().size(), r.value.size());
    } else {
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.failure().text, r.error);
    }
  }
}
