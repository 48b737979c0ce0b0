/*
 * Reads the page's "message", "ask" and "confirm" arguments into a dialog_request built on the
 * caller's base. keys_of supplies, per command, the label argument names, their usual texts and
 * the plain button kind; read_message_box reads message, title, kind and the labels in that order,
 * then chooses the buttons. Every text passes past_limit before it is taken.
 */
#include "window_shell/plugins/dialog/message_box_arguments.hpp"

#include <optional>
#include <string>

#include "window_shell/core/arguments/argument_error.hpp"
#include "window_shell/core/arguments/found.hpp"
#include "window_shell/core/window_settings/error_texts.hpp"
#include "window_shell/core/window_settings/window_limits.hpp"

namespace zs {
namespace {

namespace limits = window_limits;

// The texts go into the dialog's window (its title into an X property), so
// each is held to its limit of window_limits.hpp.
std::optional<error> past_limit(const std::string& text, std::size_t max, std::string_view expected,
                                std::string_view key, std::string_view command) {
  // The check counts bytes; a failure names the argument and the command.
  if (auto fault = window_settings_errors::length_fault(text.size(), 0, max, expected))
    return error{argument_error_text(key, command, *fault)};
  return std::nullopt;
}

result<std::optional<std::string>> optional_text(const nlohmann::json& arguments, std::string_view key,
                                                 std::string_view command) {
  auto member = arguments.find(key);
  // Missing or null reads as left out.
  if (member == arguments.end() || member->is_null()) return std::optional<std::string>();
  if (!member->is_string()) return error{argument_error_text(key, command, invalid_type_text(*member, "a string"))};
  // Every optional text here, kind and the button labels included, is held to the title's limit.
  if (auto fault = past_limit(member->get_ref<const std::string&>(), limits::max_title_bytes, limits::expect_title, key,
                              command))
    return *fault;
  return std::optional<std::string>(member->get<std::string>());
}

result<dialog_kind> read_kind(const nlohmann::json& arguments, std::string_view command) {
  ZS_TRY(kind, optional_text(arguments, "kind", command));
  // An absent kind means info; matching is exact, so "Info" fails as an unknown variant.
  if (!kind.value() || *kind.value() == "info") return dialog_kind::info;
  if (*kind.value() == "warning") return dialog_kind::warning;
  if (*kind.value() == "error") return dialog_kind::error;
  return error{argument_error_text(
      "kind", command, "unknown variant `" + *kind.value() + "`, expected one of `info`, `warning`, `error`")};
}

struct label_keys {
  std::string_view first, second;            // argument names; second empty for the message box
  std::string_view first_text, second_text;  // what the buttons say without a custom label
  dialog_buttons::kind plain;
};

// An unknown command gives nothing, which read_message_box answers with "no such message box".
std::optional<label_keys> keys_of(std::string_view command) {
  using k = dialog_buttons::kind;
  if (command == "message") return label_keys{"okButtonLabel", {}, "OK", {}, k::ok};
  if (command == "ask") return label_keys{"yesButtonLabel", "noButtonLabel", "Yes", "No", k::yes_no};
  if (command == "confirm") return label_keys{"okButtonLabel", "cancelButtonLabel", "OK", "Cancel", k::ok_cancel};
  return std::nullopt;
}

}  // namespace

result<dialog_request> read_message_box(std::string_view command, const nlohmann::json& arguments,
                                        dialog_request base) {
  auto keys = keys_of(command);
  if (!keys) return error{"no such message box: " + std::string(command)};
  // message is required and held to the longer message limit rather than the title's.
  ZS_TRY(message, string_argument(arguments, "message", command));
  if (auto fault = past_limit(message.value(), limits::max_message_bytes, limits::expect_message, "message", command))
    return *fault;
  base.message = std::move(message.value());

  ZS_TRY(title, optional_text(arguments, "title", command));
  // Without a title the base's title stays.
  if (title.value()) base.title = std::move(*title.value());

  ZS_TRY(kind, read_kind(arguments, command));
  base.kind = kind.value();

  ZS_TRY(first, optional_text(arguments, keys->first, command));
  std::optional<std::string> second;
  // "message" has no second key, so only okButtonLabel is read and any cancel label it is sent is
  // ignored.
  if (!keys->second.empty()) {
    ZS_TRY(read, optional_text(arguments, keys->second, command));
    second = std::move(read.value());
  }

  using k = dialog_buttons::kind;
  // No label gives the plain kind. For "confirm" with only cancelButtonLabel "Stop", the buttons
  // become ok_cancel_custom with "OK" and "Stop"; for "ask" with only yesButtonLabel "Sure",
  // "Sure" and "No".
  if (!first.value() && !second) {
    base.buttons = dialog_buttons{keys->plain, {}, {}};
  } else if (keys->second.empty()) {
    // Reached only for "message" with okButtonLabel given, since second is always empty there, so
    // first holds a value.
    base.buttons = dialog_buttons{k::ok_custom, std::move(*first.value()), {}};
  } else {
    base.buttons = dialog_buttons{k::ok_cancel_custom, first.value().value_or(std::string(keys->first_text)),
                                  second.value_or(std::string(keys->second_text))};
  }
  return base;
}

}  // namespace zs
