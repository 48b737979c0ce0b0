// plugin:window|... : the application's windows as pages see them.
#include <array>

#include "window_shell/core/window_settings/error_texts.hpp"
#include "window_shell/core/window_settings/window_limits.hpp"

#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/app/texts.hpp"
#include "window_shell/core/app/window_record.hpp"
#include "window_shell/core/json/argument_error.hpp"
#include "window_shell/core/json/found.hpp"
#include "window_shell/plugins/core/core_plugins.hpp"

namespace zs {
namespace {

// Sends a result to the page: the value on success, the failure text otherwise. Moving the channel
// leaves nothing to answer with a second time.
void answer(page_command_request& request, result<nlohmann::json> value) {
  if (value.ok()) answer_invoke(std::move(request.channel), page_command_answer::success(std::move(value.value())));
  else answer_invoke(std::move(request.channel), page_command_answer::failure(value.failure().text));
}

// Commands that take the window's label and nothing else, answered by the backend.
constexpr std::array<std::string_view, 25> label_commands = {
    "scale_factor",   "inner_position",  "outer_position",    "inner_size",         "outer_size",
    "is_fullscreen",  "is_minimized",    "is_maximized",      "is_focused",         "is_decorated",
    "is_resizable",   "is_maximizable",  "is_minimizable",    "is_closable",        "is_visible",
    "is_enabled",     "title",           "current_monitor",   "primary_monitor",    "available_monitors",
    "cursor_position", "theme",          "internal_toggle_maximize", "hide",        "show"};

// A linear scan over the 25 names in label_commands.
bool is_label_command(std::string_view command) {
  for (auto c : label_commands)
    if (c == command) return true;
  return false;
}

class window_plugin final : public plugin {
 public:
  std::string name() const override { return "window"; }

  // get_all_windows needs no label. Every other claimed command first needs a label naming a live
  // window. Unknown names return false before anything is read from the request.
  bool handle_command(std::string_view command, page_command_request& request) override {
    const app_handle app = request.caller.app();
    if (command == "get_all_windows") {
      answer(request, nlohmann::json(all_window_labels(app)));
      return true;
    }
    // Only these names are claimed; a name outside them and outside label_commands returns false
    // and never reaches the backend.
    const bool known = command == "close" || command == "set_size" || command == "monitor_from_point" ||
                       is_label_command(command);
    if (!known) return false;

    auto label = text_argument(request, "label", command);
    if (!label.ok()) return answer(request, label.failure()), true;
    auto window = find_window_by_label(app, label.value());
    // An unknown label fails with the same text as a destroyed native window.
    if (!window) return answer(request, error{std::string(text::window_not_found)}), true;

    // close is handled before the native check, so it goes through request_window_close even while
    // the record's native window is null.
    if (command == "close") {
      // The same road as the close button: the window-event handlers decide.
      auto asked = request_window_close(*window);
      if (!asked.ok()) return answer(request, asked.failure()), true;
      answer(request, nlohmann::json());
      return true;
    }

    auto* native = window->record()->native.get();
    // The record can outlive its native window; a null one is reported as "window not found".
    if (!native) return answer(request, error{std::string(text::window_not_found)}), true;
    // Label-only commands send an empty object to the backend; the label itself is not passed on.
    nlohmann::json arguments = nlohmann::json::object();
    if (command == "set_size") {
      auto size = size_argument(request, "value", command);
      if (!size.ok()) return answer(request, size.failure()), true;
      // A Physical size is divided by the scale factor: 1600 by 1200 at scale 2 is sent as 800 by
      // 600 logical.
      arguments = logical_size_arguments(*native, size.value());
    } else if (command == "monitor_from_point") {
      // x is read before y, and the first missing or bad member fails the call, so y goes
      // unchecked when x is bad.
      for (const char* key : {"x", "y"}) {
        auto member = request.arguments.find(key);
        if (member == request.arguments.end())
          return answer(request, error{argument_error_text(key, command, missing_key_reason(command, key))}), true;
        // Any JSON number passes here, whole or fractional; a string such as "5" is refused as not
        // an f64.
        if (!member->is_number())
          return answer(request, error{argument_error_text(key, command, invalid_type_text(*member, "f64"))}), true;
        // The backend turns the point into whole pixels; a number past any
        // screen would not fit them.
        if (!zs::window_limits::is_position(member->get<double>()))
          return answer(request, error{argument_error_text(key, command,
                                                           zs::window_settings_errors::invalid_value(
                                                               *member, zs::window_limits::expect_position))}),
                 true;
        // Only checked values are copied in, so the backend gets plain doubles under "x" and "y".
        arguments[key] = member->get<double>();
      }
    }
    // The backend picks its action by command name, and its result, success or failure, goes
    // straight to the page.
    answer(request, native->window_command(command, arguments));
    return true;
  }
};

}  // namespace

std::unique_ptr<plugin> make_window_plugin() { return std::make_unique<window_plugin>(); }

}  // namespace zs
