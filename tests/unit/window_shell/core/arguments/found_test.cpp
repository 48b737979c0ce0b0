/*
 * Checks the text the argument layer writes when a command's JSON arguments are wrong.
 * describe_found names a JSON value by its kind and, for scalars, its value. invalid_type_text
 * puts that description into an "invalid type" sentence. string_argument reads one key as a string
 * and returns a result whose failure text frames the reason with the key and command. The
 * bytes-payload and generic builders share that same frame.
 */
#include <gtest/gtest.h>

#include "window_shell/core/arguments/argument_error.hpp"
#include "window_shell/core/arguments/found.hpp"

namespace {

using json = nlohmann::json;

// Integers print their digits, and the largest unsigned 64-bit value still counts as an integer.
// Floats always print as floating point, so "900.0" keeps its ".0" and 1e300 becomes "1e+300".
// Strings are quoted, with quote, backslash and newline escaped and non-ASCII bytes left as they
// are. Arrays and objects are named only by kind.
TEST(found, describes_each_kind_of_json_value) {
  struct row {
    const char* json_text;
    const char* found;
  };
  const row rows[] = {
      {"null", "null"},
      {"true", "boolean `true`"},
      {"false", "boolean `false`"},
      {"5", "integer `5`"},
      {"-7", "integer `-7`"},
      {"18446744073709551615", "integer `18446744073709551615`"},
      {"900.0", "floating point `900.0`"},
      {"1.5", "floating point `1.5`"},
      {"-0.25", "floating point `-0.25`"},
      {"1e300", "floating point `1e+300`"},
      {"\"900\"", "string \"900\""},
      {"\"a\\\"b\\\\c\\n\"", "string \"a\\\"b\\\\c\\n\""},
      {"\"\xE7\xAA\x97\"", "string \"\xE7\xAA\x97\""},
      {"[]", "sequence"},
      {"[1,2]", "sequence"},
      {"{}", "map"},
  };
  // Streaming the JSON text after the check makes a failing row name its input.
  for (const auto& r : rows) EXPECT_EQ(zs::describe_found(json::parse(r.json_text)), r.found) << r.json_text;
  // The frame is "invalid type: <found>, expected <what>", and the caller supplies the article in
  // "a boolean".
  EXPECT_EQ(zs::invalid_type_text(json::parse("null"), "a boolean"), "invalid type: null, expected a boolean");
}

// A byte that is not UTF-8 becomes the replacement character instead of making the quoting fail.
TEST(found, quotes_text_that_is_not_utf8_without_failing) { EXPECT_EQ(zs::quoted_text("a\xFF"), "\"a\xEF\xBF\xBD\""); }

// Any string value succeeds, even an empty one. Every other type fails with an invalid-type
// reason, and a missing key fails with a reason that names the command. The key lookup is
// case-sensitive, so "Label" misses even though "label" is present.
TEST(argument_error, string_argument_reads_only_strings) {
  const auto arguments = json::parse(R"({"label":"manageWindow","url":"","n":5,"f":1.5,
      "b":true,"z":null,"a":[1],"o":{}})");
  auto label = zs::string_argument(arguments, "label", "open_window");
  ASSERT_TRUE(label.ok());
  EXPECT_EQ(label.value(), "manageWindow");
  auto empty = zs::string_argument(arguments, "url", "open_window");
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty.value(), "");

  struct row {
    const char* key;
    const char* text;
  };
  // Each failure shares the frame "invalid args `<key>` for command `<command>`: ", followed by
  // the reason.
  const std::string prefix = "` for command `open_window`: ";
  const row rows[] = {
      {"n", "invalid type: integer `5`, expected a string"},
      {"f", "invalid type: floating point `1.5`, expected a string"},
      {"b", "invalid type: boolean `true`, expected a string"},
      {"z", "invalid type: null, expected a string"},
      {"a", "invalid type: sequence, expected a string"},
      {"o", "invalid type: map, expected a string"},
      {"title", "command open_window missing required key title"},
      {"Label", "command open_window missing required key Label"},
  };
  for (const auto& r : rows) {
    auto read = zs::string_argument(arguments, r.key, "open_window");
    ASSERT_FALSE(read.ok()) << r.key;
    // For example, key n gives "invalid args `n` for command `open_window`: invalid type: integer
    // `5`, expected a string".
    EXPECT_EQ(read.failure().text, "invalid args `" + std::string(r.key) + prefix + r.text);
  }
}

// A non-object argument value (null, array, string or number) has no error of its own, and each
// one reads as a missing key.
TEST(argument_error, arguments_that_are_not_an_object_miss_every_key) {
  for (const char* text : {"null", "[\"manageWindow\"]", "\"label\"", "3"}) {
    auto read = zs::string_argument(json::parse(text), "label", "open_window");
    ASSERT_FALSE(read.ok()) << text;
    EXPECT_EQ(read.failure().text,
              "invalid args `label` for command `open_window`: command open_window missing "
              "required key label");
  }
}

// Both builders use the same "invalid args" frame. The bytes-payload one supplies a fixed reason,
// and argument_error_text appends whatever reason it is given.
TEST(argument_error, bytes_payload_names_key_and_command) {
  EXPECT_EQ(zs::bytes_payload_argument_error("url", "open_default_brower"),
            "invalid args `url` for command `open_default_brower`: command open_default_brower "
            "expected a value for key url but the IPC call used a bytes payload");
  EXPECT_EQ(zs::argument_error_text("options", "create_webview_window", "missing field `effects`"),
            "invalid args `options` for command `create_webview_window`: missing field "
            "`effects`");
}

}  // namespace
