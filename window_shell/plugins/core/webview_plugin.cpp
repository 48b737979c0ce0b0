// plugin:webview|... : creating windows with their web views from a page.
#include "context/window_settings/window_settings.hpp"
#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/app/application.hpp"
#include "window_shell/core/app/texts.hpp"
#include "window_shell/core/app/window_builder.hpp"
#include "window_shell/core/app/window_record.hpp"
#include "window_shell/core/json/argument_error.hpp"
#include "window_shell/plugins/core/core_plugins.hpp"

namespace zs {
namespace {

// Turns a result into the page's answer: the JSON value on success, the failure's text otherwise.
// The channel is moved out, so the request is answered here once.
void answer(page_command_request& request, result<nlohmann::json> value) {
  if (value.ok()) answer_invoke(std::move(request.channel), page_command_answer::success(std::move(value.value())));
  else answer_invoke(std::move(request.channel), page_command_answer::failure(value.failure().text));
}

class webview_plugin final : public plugin {
 public:
  std::string name() const override { return "webview"; }

  // Returns true for each command it answers, even with a failure, and false for any other name,
  // leaving the request untouched.
  bool handle_command(std::string_view command, page_command_request& request) override {
    const app_handle app = request.caller.app();
    if (command == "create_webview_window") {
      // A call that carried bytes has no JSON options, so it is refused before the arguments are
      // read; the comma expression answers and returns true in one statement.
      if (request.raw) return answer(request, error{bytes_payload_argument_error("options", command)}), true;
      const auto& args = request.arguments;
      // find is used only on an object, so a non-object argument is treated like a missing options
      // key.
      auto options = args.is_object() ? args.find("options") : args.end();
      if (!args.is_object() || options == args.end())
        return answer(request, error{argument_error_text("options", command, missing_key_reason(command, "options"))}),
               true;
      auto settings = zolvi::read_window_settings(*options);
      if (!settings.ok())
        return answer(request, error{argument_error_text("options", command, settings.failure().text)}), true;
      // On success the page gets null; the reply says nothing about the new window.
      auto built = build_window_from_settings(app, settings.value());
      if (!built.ok()) return answer(request, built.failure()), true;
      answer(request, nlohmann::json());
      return true;
    }
    if (command == "get_all_webviews") {
      answer(request, nlohmann::json(all_window_labels(app)));
      return true;
    }
    if (command == "webview_close") {
      auto label = text_argument(request, "label", command);
      if (!label.ok()) return answer(request, label.failure()), true;
      auto window = find_window_by_label(app, label.value());
      if (!window) return answer(request, error{std::string(text::window_not_found)}), true;
      // Closing the web view takes its window with it (one web view per window),
      // without a close request.
      auto posted = app.post([record = window->record()] {
        // Checked again when the task runs on the loop, since the native window may be gone
        // between posting and running.
        if (record->native) record->native->destroy();
      });
      // Only a failure to post is reported; the page hears null before the posted destroy has run.
      if (!posted.ok()) return answer(request, posted.failure()), true;
      answer(request, nlohmann::json());
      return true;
    }
    return false;
  }
};

}  // namespace

std::unique_ptr<plugin> make_webview_plugin() { return std::make_unique<webview_plugin>(); }

}  // namespace zs
