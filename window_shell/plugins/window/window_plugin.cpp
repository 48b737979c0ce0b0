// plugin:window|... : the application's windows as pages see them.

#include "window_shell/core/window_settings/error_texts.hpp"
#include "window_shell/core/window_settings/window_limits.hpp"

#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/app/plugin_arguments.hpp"
#include "window_shell/core/app/texts.hpp"
#include "window_shell/core/app/window_answers.hpp"
#include "window_shell/core/app/window_record.hpp"
#include "window_shell/core/arguments/argument_error.hpp"
#include "window_shell/core/arguments/found.hpp"
#include "window_shell/plugins/window/window_plugin.hpp"

namespace zs {
namespace {

void answer(page_command_request& request, result<nlohmann::json> value) {
  answer_invoke_with_value(std::move(request.channel), std::move(value));
}

class window_plugin final : public plugin {
 public:
  std::string name() const override { return "window"; }

  bool handle_command(std::string_view command, page_command_request& request) override {
    return dispatch_command(window_plugin_commands(), *this, command, request);
  }

  static void all_windows(plugin&, std::string_view, page_command_request& request) {
    answer(request, nlohmann::json(all_window_labels(request.caller.app())));
  }

  // The same road as the close button: the window-event handlers decide.
  static void close(plugin&, std::string_view command, page_command_request& request) {
    auto window = labelled_window(request, command);
    if (!window.ok()) return answer(request, window.failure());
    auto asked = request_window_close(window.value());
    if (!asked.ok()) return answer(request, asked.failure());
    answer(request, nlohmann::json());
  }

  // A command the window's backend carries out with no arguments but the
  // window's label: the operation's outcome is the answer.
  template <auto operation>
  static void by_backend(plugin&, std::string_view command, page_command_request& request) {
    on_native(request, command, [](native_window& native) { return as_answer((native.*operation)()); });
  }

  static void set_size(plugin&, std::string_view command, page_command_request& request) {
    on_native(request, command, [&](native_window& native) -> result<nlohmann::json> {
      ZS_TRY(size, size_argument(request, "value", command));
      return as_answer(native.set_size(logical_size_for(native, *size)));
    });
  }

  static void monitor_from_point(plugin&, std::string_view command, page_command_request& request) {
    on_native(request, command, [&](native_window& native) -> result<nlohmann::json> {
      ZS_TRY(x, coordinate_argument(request, "x", command));
      ZS_TRY(y, coordinate_argument(request, "y", command));
      return as_answer(native.monitor_from_point(*x, *y));
    });
  }

 private:
  static result<app_window> labelled_window(const page_command_request& request, std::string_view command) {
    ZS_TRY(label, text_argument(request, "label", command));
    auto window = find_window_by_label(request.caller.app(), label.value());
    if (!window) return error{std::string(text::window_not_found)};
    return *window;
  }

  // Answers with what `run` makes of the native window named by `label`.
  template <typename run_on_native>
  static void on_native(page_command_request& request, std::string_view command, run_on_native run) {
    auto window = labelled_window(request, command);
    if (!window.ok()) return answer(request, window.failure());
    auto* native = window.value().record()->native.get();
    if (!native) return answer(request, error{std::string(text::window_not_found)});
    answer(request, run(*native));
  }

  // A point's coordinate: a number within the coordinate limits. The backend
  // turns the point into whole pixels; a number past any screen would not fit them.
  static result<double> coordinate_argument(const page_command_request& request, const char* key,
                                            std::string_view command) {
    auto member = request.arguments.find(key);
    if (member == request.arguments.end())
      return error{argument_error_text(key, command, missing_key_reason(command, key))};
    if (!member->is_number()) return error{argument_error_text(key, command, invalid_type_text(*member, "f64"))};
    if (!zs::window_limits::is_position(member->get<double>()))
      return error{argument_error_text(
          key, command, zs::window_settings_errors::invalid_value(*member, zs::window_limits::expect_position))};
    return member->get<double>();
  }
};

}  // namespace

std::span<const plugin_command> window_plugin_commands() {
  static constexpr plugin_command table[] = {
      {"available_monitors", &window_plugin::by_backend<&native_window::available_monitors>},
      {"center", nullptr},
      {"close", &window_plugin::close},
      {"create", nullptr},
      {"current_monitor", &window_plugin::by_backend<&native_window::current_monitor>},
      {"cursor_position", &window_plugin::by_backend<&native_window::cursor_position>},
      {"destroy", nullptr},
      {"get_all_windows", &window_plugin::all_windows},
      {"hide", &window_plugin::by_backend<&native_window::hide>},
      {"inner_position", &window_plugin::by_backend<&native_window::inner_position>},
      {"inner_size", &window_plugin::by_backend<&native_window::inner_size>},
      {"internal_toggle_maximize", &window_plugin::by_backend<&native_window::internal_toggle_maximize>},
      {"is_closable", &window_plugin::by_backend<&native_window::is_closable>},
      {"is_decorated", &window_plugin::by_backend<&native_window::is_decorated>},
      {"is_enabled", &window_plugin::by_backend<&native_window::is_enabled>},
      {"is_focused", &window_plugin::by_backend<&native_window::is_focused>},
      {"is_fullscreen", &window_plugin::by_backend<&native_window::is_fullscreen>},
      {"is_maximizable", &window_plugin::by_backend<&native_window::is_maximizable>},
      {"is_maximized", &window_plugin::by_backend<&native_window::is_maximized>},
      {"is_minimizable", &window_plugin::by_backend<&native_window::is_minimizable>},
      {"is_minimized", &window_plugin::by_backend<&native_window::is_minimized>},
      {"is_resizable", &window_plugin::by_backend<&native_window::is_resizable>},
      {"is_visible", &window_plugin::by_backend<&native_window::is_visible>},
      {"maximize", nullptr},
      {"minimize", nullptr},
      {"monitor_from_point", &window_plugin::monitor_from_point},
      {"outer_position", &window_plugin::by_backend<&native_window::outer_position>},
      {"outer_size", &window_plugin::by_backend<&native_window::outer_size>},
      {"primary_monitor", &window_plugin::by_backend<&native_window::primary_monitor>},
      {"request_user_attention", nullptr},
      {"scale_factor", &window_plugin::by_backend<&native_window::scale_factor>},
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
      {"set_size", &window_plugin::set_size},
      {"set_size_constraints", nullptr},
      {"set_skip_taskbar", nullptr},
      {"set_theme", nullptr},
      {"set_title", nullptr},
      {"set_title_bar_style", nullptr},
      {"set_visible_on_all_workspaces", nullptr},
      {"show", &window_plugin::by_backend<&native_window::show>},
      {"start_dragging", nullptr},
      {"start_resize_dragging", nullptr},
      {"theme", &window_plugin::by_backend<&native_window::theme>},
      {"title", &window_plugin::by_backend<&native_window::title>},
      {"toggle_maximize", nullptr},
      {"unmaximize", nullptr},
      {"unminimize", nullptr},
  };
  return table;
}

std::unique_ptr<plugin> make_window_plugin() { return std::make_unique<window_plugin>(); }

}  // namespace zs
