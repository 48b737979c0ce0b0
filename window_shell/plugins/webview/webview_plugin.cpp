// plugin:webview|... : creating windows with their web views from a page,
// and asking or changing a web view's size, place and zoom.
#include "window_shell/plugins/webview/webview_plugin.hpp"
#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/app/application.hpp"
#include "window_shell/core/app/label.hpp"
#include "window_shell/core/app/plugin_arguments.hpp"
#include "window_shell/core/app/shell_config.hpp"
#include "window_shell/core/app/texts.hpp"
#include "window_shell/core/app/window_answers.hpp"
#include "window_shell/core/app/window_builder.hpp"
#include "window_shell/core/app/window_record.hpp"
#include "window_shell/core/arguments/argument_error.hpp"
#include "window_shell/core/arguments/found.hpp"
#include "window_shell/core/window_settings/error_texts.hpp"
#include "window_shell/core/window_settings/window_limits.hpp"
#include "window_shell/core/window_settings/window_settings.hpp"

namespace zs {
namespace {

void answer(page_command_request& request, result<nlohmann::json> value) {
  answer_invoke_with_value(std::move(request.channel), std::move(value));
}

// The web view named by `label`, asked or changed through its window's
// backend: `read` takes the command's other arguments before the web view is
// looked for, and `run` answers with what it makes of the native window.
template <typename read_arguments, typename run_on_native>
void on_webview(page_command_request& request, std::string_view command, read_arguments read, run_on_native run) {
  auto label = text_argument(request, "label", command);
  if (!label.ok()) return answer(request, label.failure());
  auto arguments = read();
  if (!arguments.ok()) return answer(request, arguments.failure());
  auto window = find_window_by_label(request.caller.app(), label.value());
  if (!window) return answer(request, error{std::string(text::window_not_found)});
  auto* native = window->record()->native.get();
  if (!native) return answer(request, error{std::string(text::window_not_found)});
  answer(request, run(*native, arguments.value()));
}

// A command with no arguments but the label: the operation's outcome is the answer.
template <auto operation>
void ask_webview(plugin&, std::string_view command, page_command_request& request) {
  on_webview(
      request, command, [] { return status(success()); },
      [](native_window& native, std::monostate) { return as_answer((native.*operation)()); });
}

void resize_webview(plugin&, std::string_view command, page_command_request& request) {
  on_webview(
      request, command, [&] { return size_argument(request, "value", command); },
      [](native_window& native, const size_value& size) {
        return as_answer(native.set_webview_size(logical_size_for(native, size)));
      });
}

void zoom_webview(plugin&, std::string_view command, page_command_request& request) {
  on_webview(
      request, command,
      [&]() -> result<double> {
        ZS_TRY(zoom, f64_argument(request, "value", command));
        // A zoom factor of zero or less shows nothing, and the engine lays the
        // page out at the zoomed size: a huge factor grows the web process
        // without end. The factor is held to window_limits.hpp.
        if (!zs::window_limits::is_zoom(*zoom))
          return error{argument_error_text("value", command,
                                           zs::window_settings_errors::invalid_value(request.arguments.at("value"),
                                                                                     zs::window_limits::expect_zoom))};
        return *zoom;
      },
      [](native_window& native, double zoom) { return as_answer(native.set_webview_zoom(zoom)); });
}

// Each window here holds exactly one web view, which bears the window's label
// and fills it. A second web view inside an existing window is therefore not
// built: the arguments are read and checked as for a real creation, and the
// call is refused with a text that says why.
void create_webview(const app_handle& app, page_command_request& request, std::string_view command) {
  auto window_label = text_argument(request, "windowLabel", command);
  if (!window_label.ok()) return answer(request, window_label.failure());
  const auto& args = request.arguments;
  auto options = args.find("options");
  if (options == args.end())
    return answer(request, error{argument_error_text("options", command, missing_key_reason(command, "options"))});
  if (!options->is_object())
    return answer(request,
                  error{argument_error_text("options", command, invalid_type_text(*options, "a web view's options"))});
  auto label = options->find("label");
  if (label == options->end() || !label->is_string())
    return answer(request, error{argument_error_text("options", command, "missing field `label`")});
  const auto& webview_label = label->get_ref<const std::string&>();
  if (auto fault = zs::window_settings_errors::length_fault(webview_label.size(), 1, zs::window_limits::max_label_bytes,
                                                            zs::window_limits::expect_label))
    return answer(request, error{argument_error_text("options", command, *fault)});
  if (!is_valid_label(webview_label)) return answer(request, error{text::label_invalid(webview_label)});
  if (!find_window_by_label(app, window_label.value()))
    return answer(request, error{std::string(text::window_not_found)});
  for (const auto& taken : all_window_labels(app))
    if (taken == webview_label) return answer(request, error{text::label_taken(webview_label)});
  answer(request,
         error{"window `" + window_label.value() + "` already holds its web view; a window holds exactly one"});
}

class webview_plugin final : public plugin {
 public:
  std::string name() const override { return "webview"; }

  bool handle_command(std::string_view command, page_command_request& request) override {
    return dispatch_command(webview_plugin_commands(), *this, command, request);
  }

  static void create_window(plugin&, std::string_view command, page_command_request& request) {
    if (request.raw) return answer(request, error{bytes_payload_argument_error("options", command)});
    const auto& args = request.arguments;
    auto options = args.is_object() ? args.find("options") : args.end();
    if (!args.is_object() || options == args.end())
      return answer(request, error{argument_error_text("options", command, missing_key_reason(command, "options"))});
    auto settings = zs::read_window_settings(*options, request.caller.app().config().default_window_title);
    if (!settings.ok()) return answer(request, error{argument_error_text("options", command, settings.failure().text)});
    // A page opens windows only where a page may navigate one to; the
    // program's own windows, from its configuration, are not asked.
    auto address = resolve_page_window_address(settings->url, request.caller.app().origin());
    if (!address.ok()) return answer(request, error{argument_error_text("options", command, address.failure().text)});
    auto built = build_window_from_settings(request.caller.app(), settings.value());
    if (!built.ok()) return answer(request, built.failure());
    answer(request, nlohmann::json());
  }

  static void all_webviews(plugin&, std::string_view, page_command_request& request) {
    answer(request, nlohmann::json(all_window_labels(request.caller.app())));
  }

  static void create(plugin&, std::string_view command, page_command_request& request) {
    create_webview(request.caller.app(), request, command);
  }

  static void close(plugin&, std::string_view command, page_command_request& request) {
    const app_handle app = request.caller.app();
    auto label = text_argument(request, "label", command);
    if (!label.ok()) return answer(request, label.failure());
    auto window = find_window_by_label(app, label.value());
    if (!window) return answer(request, error{std::string(text::window_not_found)});
    // Closing the web view takes its window with it (one web view per window),
    // without a close request.
    auto posted = app.post([record = window->record()] {
      if (record->native) record->native->destroy();
    });
    if (!posted.ok()) return answer(request, posted.failure());
    answer(request, nlohmann::json());
  }
};

}  // namespace

std::span<const plugin_command> webview_plugin_commands() {
  static constexpr plugin_command table[] = {
      {"clear_all_browsing_data", nullptr},
      {"create_webview", &webview_plugin::create},
      {"create_webview_window", &webview_plugin::create_window},
      {"get_all_webviews", &webview_plugin::all_webviews},
      {"internal_toggle_devtools", nullptr},
      {"print", nullptr},
      {"reparent", nullptr},
      {"set_webview_background_color", nullptr},
      {"set_webview_focus", nullptr},
      {"set_webview_position", nullptr},
      {"set_webview_size", &resize_webview},
      {"set_webview_zoom", &zoom_webview},
      {"webview_close", &webview_plugin::close},
      {"webview_hide", nullptr},
      {"webview_position", &ask_webview<&native_window::webview_position>},
      {"webview_show", nullptr},
      {"webview_size", &ask_webview<&native_window::webview_size>},
  };
  return table;
}

std::unique_ptr<plugin> make_webview_plugin() { return std::make_unique<webview_plugin>(); }

}  // namespace zs
