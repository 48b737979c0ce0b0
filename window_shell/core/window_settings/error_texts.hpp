// The error texts the readers of window options answer with. Pages compare
// them, so every piece is fixed.
#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zs::window_settings_errors {

// "one of `a`, `b`, `c`"
std::string one_of(std::span<const std::string_view> names);

std::string unknown_field(std::string_view key, std::span<const std::string_view> keys);
std::string duplicate_field(std::string_view name);
std::string missing_field(std::string_view name);
std::string unknown_variant(std::string_view text, std::span<const std::string_view> names);
std::string invalid_length(std::size_t count, std::string_view expected);
// A value of the right type outside what is accepted: "invalid value: " + found
// + ", expected " + expected. A number that is not finite is found as
// "floating point `inf`", "`-inf`" or "`NaN`" (our JSON writer would write null).
std::string invalid_value(const nlohmann::json& found, std::string_view expected);
// A text of `bytes` bytes against the length limit from `min` to `max`
// (window_limits.hpp): nothing when it is within, else invalid_length with
// the byte count, so the refusal never repeats the text.
std::optional<std::string> length_fault(std::size_t bytes, std::size_t min, std::size_t max, std::string_view expected);

// What the type errors expect.
inline constexpr std::string_view expect_bool = "a boolean";
inline constexpr std::string_view expect_f64 = "f64";
inline constexpr std::string_view expect_string = "a string";
inline constexpr std::string_view expect_url = "a string representing an URL";
inline constexpr std::string_view expect_sequence = "a sequence";
inline constexpr std::string_view expect_settings = "struct window_settings";
inline constexpr std::string_view expect_settings_elements = "struct window_settings with 48 elements";
inline constexpr std::string_view expect_effects = "struct window_effects_settings";
inline constexpr std::string_view expect_effects_elements = "struct window_effects_settings with 4 elements";
inline constexpr std::string_view expect_fewer_elements = "fewer elements in array";
inline constexpr std::string_view expect_throttling = "enum background_throttling_policy";
inline constexpr std::string_view expect_effect = "enum window_effect";
inline constexpr std::string_view expect_effects_state = "enum window_effects_state";

}  // namespace zs::window_settings_errors
