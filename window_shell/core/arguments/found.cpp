/*
 * Names a JSON value's type, and for scalars its value, in the words error texts use, and builds
 * the "invalid type" text from that name.
 */
#include "window_shell/core/arguments/found.hpp"

namespace zs {

std::string quoted_text(std::string_view text) {
  // The replace handler stops dump from throwing on bytes that are not UTF-8. The false flag
  // leaves other non-ASCII characters unescaped.
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string describe_found(const nlohmann::json& value) {
  using t = nlohmann::json::value_t;
  switch (value.type()) {
    case t::null:
      return "null";
    case t::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case t::number_integer:
    case t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case t::number_float:
      return "floating point `" + value.dump() + "`";
    case t::string:
      return "string " + quoted_text(value.get_ref<const std::string&>());
    case t::array:
      return "sequence";
    case t::object:
      return "map";
    case t::binary:
      return "byte array";
    // A discarded value falls through to the end and is named like null.
    case t::discarded:
      break;
  }
  return "null";
}

std::string invalid_type_text(const nlohmann::json& found, std::string_view expected) {
  std::string text = "invalid type: ";
  text += describe_found(found);
  text += ", expected ";
  text += expected;
  return text;
}

}  // namespace zs
