/*
 * Reads typed arguments from a page call's JSON object, returning each failure as the full
 * argument error text; a call that carried raw bytes fails for every key. The numeric and size
 * readers build on required_argument; size_argument parses a one-key Logical or Physical object
 * whose sides must pass window_limits, and logical_size_for turns the result into logical pixels.
 */
#include "window_shell/core/app/plugin_arguments.hpp"

#include "window_shell/core/arguments/argument_error.hpp"
#include "window_shell/core/arguments/found.hpp"
#include "window_shell/core/window_settings/error_texts.hpp"
#include "window_shell/core/window_settings/window_limits.hpp"

namespace zs {

result<const nlohmann::json*> required_argument(const page_command_request& request, std::string_view key,
                                                std::string_view command) {
  if (request.raw) return error{bytes_payload_argument_error(key, command)};
  const auto& args = request.arguments;
  // find is only called on an object; a non-object arguments value is treated like a missing key.
  auto member = args.is_object() ? args.find(key) : args.end();
  if (!args.is_object() || member == args.end())
    return error{argument_error_text(key, command, missing_key_reason(command, key))};
  return &*member;
}

result<std::string> text_argument(const page_command_request& request, std::string_view key, std::string_view command) {
  if (request.raw) return error{bytes_payload_argument_error(key, command)};
  return string_argument(request.arguments, key, command);
}

result<std::optional<std::string>> optional_text_argument(const page_command_request& request, std::string_view key,
                                                          std::string_view command) {
  if (request.raw) return error{bytes_payload_argument_error(key, command)};
  const auto& args = request.arguments;
  auto member = args.is_object() ? args.find(key) : args.end();
  // A missing key, a non-object arguments value and an explicit null all give an empty optional,
  // not an error.
  if (!args.is_object() || member == args.end() || member->is_null()) return std::optional<std::string>();
  if (!member->is_string()) return error{argument_error_text(key, command, invalid_type_text(*member, "a string"))};
  return std::optional<std::string>(member->get<std::string>());
}

result<std::uint32_t> u32_argument(const page_command_request& request, std::string_view key,
                                   std::string_view command) {
  ZS_TRY(found, required_argument(request, key, command));
  const nlohmann::json* member = found.value();
  // Signed integers are accepted only within 0 to 4294967295; for example -1 fails the range test
  // and falls through to the error.
  if (member->is_number_integer() && !member->is_number_unsigned()) {
    const auto n = member->get<std::int64_t>();
    if (n >= 0 && n <= 0xffffffffll) return static_cast<std::uint32_t>(n);
  } else if (member->is_number_unsigned()) {
    if (member->get<std::uint64_t>() <= 0xffffffffu) return static_cast<std::uint32_t>(member->get<std::uint64_t>());
  } else if (member->is_number_float()) {
    const double d = member->get<double>();
    // The range test runs before the cast, and a float passes only when whole: 7.0 gives 7, while
    // 7.5 fails because its truncated value differs.
    if (d >= 0 && d <= 4294967295.0 && d == static_cast<double>(static_cast<std::uint64_t>(d)))
      return static_cast<std::uint32_t>(d);
  }
  return error{argument_error_text(key, command, invalid_type_text(*member, "u32"))};
}

result<double> f64_argument(const page_command_request& request, std::string_view key, std::string_view command) {
  ZS_TRY(found, required_argument(request, key, command));
  const nlohmann::json* member = found.value();
  if (!member->is_number()) return error{argument_error_text(key, command, invalid_type_text(*member, "f64"))};
  return member->get<double>();
}

namespace {

result<double> size_field(const nlohmann::json& object, std::string_view field, std::string_view key,
                          std::string_view command) {
  auto member = object.find(field);
  if (member == object.end())
    return error{argument_error_text(key, command, "missing field `" + std::string(field) + "`")};
  if (!member->is_number()) return error{argument_error_text(key, command, invalid_type_text(*member, "f64"))};
  // Out-of-range sides are refused as invalid values rather than wrong types, using the limit text
  // from window_limits.
  if (!zs::window_limits::is_size(member->get<double>()))
    return error{argument_error_text(
        key, command, zs::window_settings_errors::invalid_value(*member, zs::window_limits::expect_size))};
  return member->get<double>();
}

}  // namespace

result<size_value> size_argument(const page_command_request& request, std::string_view key, std::string_view command) {
  ZS_TRY(found, required_argument(request, key, command));
  const nlohmann::json* member = found.value();
  // Exactly one member is required, for example {"Physical":{"width":800,"height":600}}; an empty
  // object or one with two variants is a type error.
  if (!member->is_object() || member->size() != 1)
    return error{argument_error_text(key, command, invalid_type_text(*member, "a logical or physical size"))};
  const auto first = member->begin();
  const std::string& kind = first.key();
  const nlohmann::json& inner = first.value();
  if (kind != "Logical" && kind != "Physical")
    return error{argument_error_text(key, command, "unknown variant `" + kind + "`, expected `Logical` or `Physical`")};
  if (!inner.is_object()) return error{argument_error_text(key, command, invalid_type_text(inner, "a size"))};
  // Width is checked before height, so when both are bad only the width error is reported.
  ZS_TRY(w, size_field(inner, "width", key, command));
  ZS_TRY(h, size_field(inner, "height", key, command));
  return size_value{kind == "Logical", w.value(), h.value()};
}

logical_size logical_size_for(native_window& window, const size_value& size) {
  double scale = 1;
  if (!size.logical) {
    // A factor below 1 would make the logical size larger than the physical
    // one, past the limit size_argument held it to; no backend reports one.
    auto factor = window.scale_factor();
    // A failed query or a factor below 1 leaves scale at 1, so the physical numbers are used
    // unchanged.
    if (factor.ok() && *factor >= 1) scale = *factor;
  }
  // Example: Physical 1600 by 1200 at factor 2 gives 800 by 600 logical; a logical size is
  // returned as given.
  return {size.width / scale, size.height / scale};
}

}  // namespace zs
