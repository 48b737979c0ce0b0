// How a JSON value is named in error texts ("the value found"), shared by the
// window-options reader and the argument errors of page commands, so both
// describe a value in the same words.
#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zs {

// null, "boolean `true`", "integer `5`", "floating point `1.5`" (the number
// as our JSON writer writes it), "string \"text\"" (the text as a JSON string
// literal), "sequence", "map".
std::string describe_found(const nlohmann::json& value);

// "invalid type: " + found + ", expected " + expected.
std::string invalid_type_text(const nlohmann::json& found, std::string_view expected);

// A text as a JSON string literal, quotes included; bytes that are not UTF-8
// come out as U+FFFD instead of failing.
std::string quoted_text(std::string_view text);

}  // namespace zs
