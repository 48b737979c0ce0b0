// plugin:window|... : the application's windows as pages see them.
#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/app/texts.hpp"
#include "window_shell/plugins/core/core_plugins.hpp"

namespace zs {
namespace {

void answer(page_command_request& request, result<nlohmann::json> value) {
  if (value.ok()) answer_invoke(std::move(request.channel), page_command_answer::success(std::move(value.value())));
  else answer_invoke(std::move(request.channel), page_command_answer::failure(value.failure().text));
}

class window_plugin final : public plugin {
 public:
  std::string name() const override { return "window"; }

  bool handle_command(std::string_view command, page_command_request& request) override {
    const app_handle app = request.caller.app();
    if (command == "get_all_windows") {
      answer(request, nlohmann::json(all_window_labels(app)));
      return true;
    }
    if (command == "close") {
      auto label = text_argument(request, "label", command);
      if (!label.ok()) return answer(request, label.failure()), true;
      auto window = find_window_by_label(app, label.value());
      if (!window) return answer(request, error{std::string(text::window_not_found)}), true;
      // The same road as the close button: the window-event handlers decide.
      auto asked = request_window_close(*window);
      if (!asked.ok()) return answer(request, asked.failure()), true;
      answer(request, nlohmann::json());
      return true;
    }
    return false;
  }
};

}  // namespace

std::unique_ptr<plugin> make_window_plugin() { return std::make_unique<window_plugin>(); }

}  // namespace zs
