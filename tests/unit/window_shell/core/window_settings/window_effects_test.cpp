/*
 * Tests read_window_effects, which accepts JSON null (no effects), an object whose "effects" list
 * is required and whose state, radius and color may be missing or null, or an array of exactly
 * four such values in that order. Colours go through the colour reader, and every failure gives a
 * fixed message text. window_effects_to_json writes a record in a form that reads back to an equal
 * record.
 */
#include <gtest/gtest.h>

#include "window_shell/core/window_settings/window_effects.hpp"

namespace {

using json = nlohmann::json;
using zs::window_effect;
using zs::window_effects_settings;
using zs::window_effects_state;

// The accepted effect names in the order they are listed in the unknown variant message; every
// such error row appends this text.
const std::string effect_names =
    "one of `appearanceBased`, `light`, `dark`, `mediumLight`, `ultraDark`, `titlebar`, "
    "`selection`, `menu`, `popover`, `sidebar`, `headerView`, `sheet`, `windowBackground`, "
    "`hudWindow`, `fullScreenUI`, `tooltip`, `contentBackground`, `underWindowBackground`, "
    "`underPageBackground`, `mica`, `micaDark`, `micaLight`, `tabbed`, `tabbedDark`, "
    "`tabbedLight`, `blur`, `acrylic`";

// Missing or null state, radius and color give the same record as default construction, so the
// expected values leave them out. The array form takes the same four values by position, and a
// three-number colour array gets alpha 255.
TEST(window_effects, accepted_forms) {
  struct row {
    const char* json_text;
    std::optional<window_effects_settings> effects;
  };
  const row rows[] = {
      {"null", std::nullopt},
      {R"({"effects":[]})", window_effects_settings{}},
      {R"({"effects":["mica","acrylic","appearanceBased"],"state":"active","radius":4,
           "color":"#01020304"})",
       window_effects_settings{{window_effect::mica, window_effect::acrylic, window_effect::appearance_based},
                               window_effects_state::active,
                               4.0,
                               zs::rgba_color{1, 2, 3, 4}}},
      {R"({"effects":["fullScreenUI"],"state":null,"radius":null,"color":null})",
       window_effects_settings{{window_effect::full_screen_ui}}},
      {R"([["blur"],"followsWindowActiveState",2.5,[9,8,7]])",
       window_effects_settings{{window_effect::blur},
                               window_effects_state::follows_window_active_state,
                               2.5,
                               zs::rgba_color{9, 8, 7, 255}}},
      {R"([["tabbedLight"],null,null,null])", window_effects_settings{{window_effect::tabbed_light}}},
  };
  for (const auto& r : rows) {
    auto effects = zs::read_window_effects(json::parse(r.json_text));
    ASSERT_TRUE(effects.ok()) << r.json_text << ": " << effects.failure().text;
    EXPECT_EQ(effects.value(), r.effects) << r.json_text;
  }
}

// Reads all 27 names from window_effect_names and expects the enum values in the same order. Index
// 14 is fullScreenUI, the fifteenth name in effect_names.
TEST(window_effects, every_name_in_the_platform_order) {
  json names = json::array();
  for (auto name : zs::window_effect_names) names.push_back(std::string(name));
  auto effects = zs::read_window_effects(json{{"effects", names}});
  ASSERT_TRUE(effects.ok());
  ASSERT_EQ(effects.value()->effects.size(), 27u);
  EXPECT_EQ(effects.value()->effects.front(), window_effect::appearance_based);
  EXPECT_EQ(effects.value()->effects[14], window_effect::full_screen_ui);
  EXPECT_EQ(effects.value()->effects.back(), window_effect::acrylic);
}

// Each row expects one exact text: missing and unknown fields, names that are case sensitive,
// wrong JSON types with the type named, and array lengths. Three elements report too few against
// the four expected, while five report "fewer elements".
TEST(window_effects, errors) {
  struct row {
    const char* json_text;
    std::string error;
  };
  const row rows[] = {
      {"{}", "missing field `effects`"},
      {R"({"state":"active"})", "missing field `effects`"},
      {R"({"effects":[],"blur":true})", "unknown field `blur`, expected one of `effects`, `state`, `radius`, `color`"},
      {R"({"Effects":[]})", "unknown field `Effects`, expected one of `effects`, `state`, `radius`, `color`"},
      {R"({"effects":["Mica"]})", "unknown variant `Mica`, expected " + effect_names},
      {R"({"effects":["mica", 3]})", "invalid type: integer `3`, expected enum window_effect"},
      {R"({"effects":"mica"})", "invalid type: string \"mica\", expected a sequence"},
      {R"({"effects":[],"state":"Active"})",
       "unknown variant `Active`, expected one of `followsWindowActiveState`, `active`, "
       "`inactive`"},
      {R"({"effects":[],"state":true})", "invalid type: boolean `true`, expected enum window_effects_state"},
      {R"({"effects":[],"radius":"4"})", "invalid type: string \"4\", expected f64"},
      {R"({"effects":[],"color":[1,2]})", "data did not match any form of color"},
      // Members are read in ascending key order: "color" comes before "effects".
      {R"({"effects":["nope"],"color":"#12"})",
       "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or "
       "#ffffffff"},
      {R"([["mica"],null,null])", "invalid length 3, expected struct window_effects_settings with 4 elements"},
      {"[]", "invalid length 0, expected struct window_effects_settings with 4 elements"},
      {R"([["mica"],null,null,null,null])", "invalid length 5, expected fewer elements in array"},
      {R"([["x"]])", "unknown variant `x`, expected " + effect_names},
      {"true", "invalid type: boolean `true`, expected struct window_effects_settings"},
      {"\"mica\"", "invalid type: string \"mica\", expected struct window_effects_settings"},
      {"1", "invalid type: integer `1`, expected struct window_effects_settings"},
  };
  // Only the first failure is reported, so each row has a single fault, except the key order row.
  for (const auto& r : rows) {
    auto effects = zs::read_window_effects(json::parse(r.json_text));
    ASSERT_FALSE(effects.ok()) << r.json_text;
    EXPECT_EQ(effects.failure().text, r.error) << r.json_text;
  }
}

// Writes a record to JSON and reads it back.
TEST(window_effects, json_form_reads_back_to_the_same_record) {
  // Every field differs from its default (a non-default state, a fractional radius, a colour with
  // alpha), so each field goes through the JSON form and back.
  window_effects_settings effects{{window_effect::sidebar, window_effect::mica_dark},
                                  window_effects_state::inactive,
                                  1.25,
                                  zs::rgba_color{1, 2, 3, 4}};
  auto back = zs::read_window_effects(zs::window_effects_to_json(effects));
  ASSERT_TRUE(back.ok()) << back.failure().text;
  EXPECT_EQ(back.value(), effects);
}

}  // namespace
