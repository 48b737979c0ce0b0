/*
 * Builds the texts a page command answers with when a named argument is missing, has the wrong
 * type or came as raw bytes. Every reason is wrapped by argument_error_text, so each text reads
 * "invalid args `KEY` for command `COMMAND`: REASON".
 */
#include "window_shell/core/arguments/argument_error.hpp"

#include "window_shell/core/arguments/found.hpp"

namespace zs {

std::string argument_error_text(std::string_view key, std::string_view command, std::string_view reason) {
  std::string text = "invalid args `";
  text += key;
  text += "` for command `";
  text += command;
  text += "`: ";
  text += reason;
  return text;
}

std::string bytes_payload_reason(std::string_view command, std::string_view key) {
  std::string text = "command ";
  text += command;
  text += " expected a value for key ";
  text += key;
  text += " but the IPC call used a bytes payload";
  return text;
}

std::string missing_key_reason(std::string_view command, std::string_view key) {
  std::string text = "command ";
  text += command;
  text += " missing required key ";
  text += key;
  return text;
}

result<std::string> string_argument(const nlohmann::json& arguments, std::string_view key, std::string_view command) {
  // Arguments that are not an object (null, an array, a string) have no members, so this is
  // reported as the key missing, not as a wrong type.
  if (!arguments.is_object()) return error{argument_error_text(key, command, missing_key_reason(command, key))};
  auto member = arguments.find(key);
  if (member == arguments.end()) return error{argument_error_text(key, command, missing_key_reason(command, key))};
  // For example, {"path": 5} read with key path gives the reason "invalid type: integer `5`,
  // expected a string".
  if (!member->is_string()) return error{argument_error_text(key, command, invalid_type_text(*member, "a string"))};
  return member->get<std::string>();
}

std::string bytes_payload_argument_error(std::string_view key, std::string_view command) {
  return argument_error_text(key, command, bytes_payload_reason(command, key));
}

}  // namespace zs
