// plugin:window|... : the application's windows as pages see them.

#include "window_shell/core/window_settings/error_texts.hpp"
#include "window_shell/core/window_settings/window_limits.hpp"

#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/app/plugin_arguments.hpp"
#include "window_shell/core/app/texts.hpp"
#include "window_shell/core/app/window_record.hpp"
#include "window_shell/core/arguments/argument_error.hpp"
#include "window_shell/core/arguments/found.hpp"
#include "window_shell/plugins/window/window_plugin.hpp"

namespace zs {
namespace {

// Takes the page's reply channel by move, so a request can be answered once only; every handler
// below returns straight after calling this.
void answer(page_command_request& request, result<nlohmann::json> value) {
  answer_invoke_with_value(std::move(request.channel), std::move(value));
}

// The "window" plug-in. Its handlers are static so the command table can point at them. Each
// handler answers its request itself, on success and on failure.
class window_plugin final : public plugin {
 public:
  std::string name() const override { return "window"; }

  // Returns what dispatch_command reports for this command against the table in
  // window_plugin_commands().
  bool handle_command(std::string_view command, page_command_request& request) override {
    return dispatch_command(window_plugin_commands(), *this, command, request);
  }

  // Answers with the labels of every window of the calling page's application.
  static void all_windows(plugin&, std::string_view, page_command_request& request) {
    answer(request, nlohmann::json(all_window_labels(request.caller.app())));
  }

  // The same road as the close button: the window-event handlers decide.
  static void close(plugin&, std::string_view command, page_command_request& request) {
    // Each step that fails answers with its own failure and stops there, so a page sees the first
    // reason only.
    auto window = labelled_window(request, command);
    if (!window.ok()) return answer(request, window.failure());
    auto asked = request_window_close(window.value());
    if (!asked.ok()) return answer(request, asked.failure());
    // A null JSON value is the answer on success. The close was only requested, and the
    // window-event handlers may still keep the window open.
    answer(request, nlohmann::json());
  }

  // A command the window's backend carries out: a query by label, or a
  // change with its arguments read and held to their limits here.
  static void by_backend(plugin&, std::string_view command, page_command_request& request) {
    auto window = labelled_window(request, command);
    if (!window.ok()) return answer(request, window.failure());
    // A record can exist without a native window. That case answers just as an unknown label does.
    auto* native = window.value().record()->native.get();
    if (!native) return answer(request, error{std::string(text::window_not_found)});
    // Queries send this empty object. Only set_size and monitor_from_point fill it.
    nlohmann::json arguments = nlohmann::json::object();
    if (command == "set_size") {
      // The size is read from the "value" member and then turned into the backend's arguments for
      // this particular native window.
      auto size = size_argument(request, "value", command);
      if (!size.ok()) return answer(request, size.failure());
      arguments = logical_size_arguments(*native, size.value());
    } else if (command == "monitor_from_point") {
      // The keys are checked in order, x and then y. The first key that is missing, is not a
      // number or is out of range answers with an error that names it. For example, {"x": 10}
      // fails on "y" as missing.
      for (const char* key : {"x", "y"}) {
        auto member = request.arguments.find(key);
        if (member == request.arguments.end())
          return answer(request, error{argument_error_text(key, command, missing_key_reason(command, key))});
        if (!member->is_number())
          return answer(request, error{argument_error_text(key, command, invalid_type_text(*member, "f64"))});
        // The backend turns the point into whole pixels; a number past any
        // screen would not fit them.
        if (!zs::window_limits::is_position(member->get<double>()))
          return answer(request, error{argument_error_text(key, command,
                                                           zs::window_settings_errors::invalid_value(
                                                               *member, zs::window_limits::expect_position))});
        // Only checked numbers are copied, and always as doubles, so an integer 10 reaches the
        // backend as 10.0.
        arguments[key] = member->get<double>();
      }
    }
    // Whatever the backend returns, a value or an error, goes back to the page unchanged.
    answer(request, native->window_command(command, arguments));
  }

 private:
  // ZS_TRY returns early with the failure to read "label" as text. A label that matches no window
  // of the caller's application gives window_not_found.
  static result<app_window> labelled_window(const page_command_request& request, std::string_view command) {
    ZS_TRY(label, text_argument(request, "label", command));
    auto window = find_window_by_label(request.caller.app(), label.value());
    if (!window) return error{std::string(text::window_not_found)};
    return *window;
  }
};

}  // namespace

// The table holds one entry per published command, kept in name order. A null handler marks a
// command that has no host side here. The array is static, so the returned span stays valid for
// the life of the program.
std::span<const plugin_command> window_plugin_commands() {
  static constexpr plugin_command table[] = {
      {"available_monitors", &window_plugin::by_backend},
      {"center", nullptr},
      {"close", &window_plugin::close},
      {"create", nullptr},
      {"current_monitor", &window_plugin::by_backend},
      {"cursor_position", &window_plugin::by_backend},
      {"destroy", nullptr},
      {"get_all_windows", &window_plugin::all_windows},
      {"hide", &window_plugin::by_backend},
      {"inner_position", &window_plugin::by_backend},
      {"inner_size", &window_plugin::by_backend},
      {"internal_toggle_maximize", &window_plugin::by_backend},
      {"is_closable", &window_plugin::by_backend},
      {"is_decorated", &window_plugin::by_backend},
      {"is_enabled", &window_plugin::by_backend},
      {"is_focused", &window_plugin::by_backend},
      {"is_fullscreen", &window_plugin::by_backend},
      {"is_maximizable", &window_plugin::by_backend},
      {"is_maximized", &window_plugin::by_backend},
      {"is_minimizable", &window_plugin::by_backend},
      {"is_minimized", &window_plugin::by_backend},
      {"is_resizable", &window_plugin::by_backend},
      {"is_visible", &window_plugin::by_backend},
      {"maximize", nullptr},
      {"minimize", nullptr},
      {"monitor_from_point", &window_plugin::by_backend},
      {"outer_position", &window_plugin::by_backend},
      {"outer_size", &window_plugin::by_backend},
      {"primary_monitor", &window_plugin::by_backend},
      {"request_user_attention", nullptr},
      {"scale_factor", &window_plugin::by_backend},
      {"set_always_on_bottom", nullptr},
      {"set_always_on_top", nullptr},
      {"set_background_color", nullptr},
      {"set_badge_count", nullptr},
      {"set_badge_label", nullptr},
      {"set_closable", nullptr},
      {"set_content_protected", nullptr},
      {"set_cursor_grab", nullptr},
      {"set_cursor_icon", nullptr},
      {"set_cursor_position", nullptr},
      {"set_cursor_visible", nullptr},
      {"set_decorations", nullptr},
      {"set_effects", nullptr},
      {"set_enabled", nullptr},
      {"set_focus", nullptr},
      {"set_fullscreen", nullptr},
      {"set_icon", nullptr},
      {"set_ignore_cursor_events", nullptr},
      {"set_max_size", nullptr},
      {"set_maximizable", nullptr},
      {"set_min_size", nullptr},
      {"set_minimizable", nullptr},
      {"set_overlay_icon", nullptr},
      {"set_position", nullptr},
      {"set_progress_bar", nullptr},
      {"set_resizable", nullptr},
      {"set_shadow", nullptr},
      {"set_size", &window_plugin::by_backend},
      {"set_size_constraints", nullptr},
      {"set_skip_taskbar", nullptr},
      {"set_theme", nullptr},
      {"set_title", nullptr},
      {"set_title_bar_style", nullptr},
      {"set_visible_on_all_workspaces", nullptr},
      {"show", &window_plugin::by_backend},
      {"start_dragging", nullptr},
      {"start_resize_dragging", nullptr},
      {"theme", &window_plugin::by_backend},
      {"title", &window_plugin::by_backend},
      {"toggle_maximize", nullptr},
      {"unmaximize", nullptr},
      {"unminimize", nullptr},
  };
  return table;
}

// Each call makes a fresh plug-in. The handlers keep no state in it.
std::unique_ptr<plugin> make_window_plugin() { return std::make_unique<window_plugin>(); }

}  // namespace zs
