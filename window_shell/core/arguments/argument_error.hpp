// The error text a page command answers with when one of its named arguments
// cannot be read: "invalid args `KEY` for command `COMMAND`: REASON".
#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "window_shell/core/base/result.hpp"

namespace zs {

std::string argument_error_text(std::string_view key, std::string_view command, std::string_view reason);

// The reasons.
std::string bytes_payload_reason(std::string_view command, std::string_view key);
std::string missing_key_reason(std::string_view command, std::string_view key);

// The member `key` of `arguments` as a text. Only a JSON string is accepted;
// anything else (arguments that are not an object, no such member, a member of
// another type) gives the full argument error text.
result<std::string> string_argument(const nlohmann::json& arguments, std::string_view key, std::string_view command);

// The same error for arguments that arrived as raw bytes.
std::string bytes_payload_argument_error(std::string_view key, std::string_view command);

}  // namespace zs
