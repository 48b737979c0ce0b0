/*
 * Tests the two colour readers. parse_hex_color trims surrounding Unicode white space, drops at
 * most one leading "#", and needs 3, 6 or 8 hex digits. 3 and 6 digits give alpha 255; 8 take
 * alpha from the last pair. read_color accepts JSON null (no colour), a string (sent to
 * parse_hex_color), a 3 or 4 element array of 0 to 255 integers, or an object with red, green,
 * blue and optional alpha. Failures are one of three fixed texts.
 */
#include <gtest/gtest.h>

#include "window_shell/core/window_settings/rgba_color.hpp"

namespace {

using json = nlohmann::json;
using zs::rgba_color;

// Expected texts for a wrong digit count, a non-hex digit, and JSON of no accepted form; rows
// refer to them by reference.
const std::string length_text =
    "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or "
    "#ffffffff";
const std::string digit_text = "invalid digit found in string";
const std::string no_form_text = "data did not match any form of color";

// A three-digit form doubles each digit, so "#abc" is 0xaa, 0xbb, 0xcc. Pairs read as bytes:
// "123456" gives 0x12 = 18, 0x34 = 52, 0x56 = 86.
TEST(hex_color, accepted_forms) {
  struct row {
    const char* text;
    rgba_color colour;
  };
  const row rows[] = {
      {"#fff", {255, 255, 255, 255}},
      {"fff", {255, 255, 255, 255}},
      {"#abc", {0xaa, 0xbb, 0xcc, 255}},
      {"  #123456  ", {18, 52, 86, 255}},
      {"\t\n123456\r", {18, 52, 86, 255}},
      {"\xE3\x80\x80#123456\xC2\xA0", {18, 52, 86, 255}},  // ideographic and no-break spaces
      {"#AbCdEf", {0xab, 0xcd, 0xef, 255}},
      {"#11223344", {0x11, 0x22, 0x33, 0x44}},
      {"00000000", {0, 0, 0, 0}},
  };
  for (const auto& r : rows) {
    auto colour = zs::parse_hex_color(r.text);
    ASSERT_TRUE(colour.ok()) << r.text << ": " << colour.failure().text;
    EXPECT_EQ(colour.value(), r.colour) << r.text;
  }
}

// Length is counted in bytes after trimming and dropping one "#". "##fff" leaves "#fff", four
// bytes, a length error. "#" then a two-byte character then "f" leaves three bytes, so it passes
// the length check and fails on the digits.
TEST(hex_color, refused_forms) {
  struct row {
    const char* text;
    const std::string& error;
  };
  const row rows[] = {
      {"#12345", length_text},
      {"", length_text},
      {"#", length_text},
      {"##fff", length_text},  // only one "#" is dropped
      {"#1234567", length_text},
      {"#123456789", length_text},
      {"#xyz", digit_text},
      {"#12345g", digit_text},
      {"+f+f+f", digit_text},  // no signs inside a pair
      {"#1 2", digit_text},    // inner white space is no digit
      {"#\xC3\xA9"
       "f",
       digit_text},  // three bytes, not three characters
      {"a\xC3\xA9\xC3\xA9\xC3\xA9"
       "a",
       digit_text},  // pairs that split a character
  };
  for (const auto& r : rows) {
    auto colour = zs::parse_hex_color(r.text);
    ASSERT_FALSE(colour.ok()) << r.text;
    EXPECT_EQ(colour.failure().text, r.error) << r.text;
  }
}

// JSON null is a successful read with no colour, not an error. Keys other than the four colour
// names are ignored, and a null alpha counts as 255.
TEST(read_color, every_form) {
  struct row {
    const char* json_text;
    std::optional<rgba_color> colour;
  };
  const row rows[] = {
      {"null", std::nullopt},
      {"\"#fff\"", rgba_color{255, 255, 255, 255}},
      {"[1,2,3]", rgba_color{1, 2, 3, 255}},
      {"[1,2,3,4]", rgba_color{1, 2, 3, 4}},
      {"[0,255,0,0]", rgba_color{0, 255, 0, 0}},
      {R"({"red":1,"green":2,"blue":3})", rgba_color{1, 2, 3, 255}},
      {R"({"red":1,"green":2,"blue":3,"alpha":4,"other":"x"})", rgba_color{1, 2, 3, 4}},
      {R"({"red":1,"green":2,"blue":3,"alpha":null})", rgba_color{1, 2, 3, 255}},
  };
  for (const auto& r : rows) {
    auto colour = zs::read_color(json::parse(r.json_text));
    ASSERT_TRUE(colour.ok()) << r.json_text << ": " << colour.failure().text;
    EXPECT_EQ(colour.value(), r.colour) << r.json_text;
  }
}

// A string's hex error is passed on as it is. Every other failure collapses to the no-form text:
// arrays of the wrong length, values outside 0 to 255, 3.0 written as a float, numeric strings,
// mis-cased keys, and bare scalars.
TEST(read_color, values_of_no_form) {
  struct row {
    const char* json_text;
    const std::string& error;
  };
  const row rows[] = {
      {"\"#12345\"", length_text},  // a text is read as hex, whose error is final
      {"\"#qqq\"", digit_text},
      {"[1,2]", no_form_text},
      {"[1,2,3,4,5]", no_form_text},
      {"[]", no_form_text},
      {"[1,2,300]", no_form_text},
      {"[1,2,-1]", no_form_text},
      {"[1,2,3.0]", no_form_text},
      {"[1,2,\"3\"]", no_form_text},
      {"[1,2,18446744073709551615]", no_form_text},
      {R"({"red":1,"green":2})", no_form_text},
      {R"({"red":1,"green":2,"blue":256})", no_form_text},
      {R"({"red":1,"green":2,"blue":3,"alpha":1.5})", no_form_text},
      {R"({"Red":1,"green":2,"blue":3})", no_form_text},
      {"{}", no_form_text},
      {"true", no_form_text},
      {"255", no_form_text},
  };
  for (const auto& r : rows) {
    auto colour = zs::read_color(json::parse(r.json_text));
    ASSERT_FALSE(colour.ok()) << r.json_text;
    EXPECT_EQ(colour.failure().text, r.error) << r.json_text;
  }
}

}  // namespace
