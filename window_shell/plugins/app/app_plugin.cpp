// plugin:app|... : the application's name and versions.
#include "window_shell/plugins/app/app_plugin.hpp"
#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/app/page_command.hpp"
#include "window_shell/core/app/shell_config.hpp"
#include "window_shell/core/gate/permission_catalogue.hpp"

namespace zs {
namespace {

// The handlers are static, so a constexpr table of function pointers can name them; each one
// ignores the plug-in and command arguments it is passed.
class app_plugin final : public plugin {
 public:
  std::string name() const override { return "app"; }

  bool handle_command(std::string_view command, page_command_request& request) override {
    return dispatch_command(app_plugin_commands(), *this, command, request);
  }

  static void name_of(plugin&, std::string_view, page_command_request& request) {
    reply(request, text(request.caller.app().config().identity.product_name));
  }

  static void version_of(plugin&, std::string_view, page_command_request& request) {
    reply(request, text(request.caller.app().config().identity.version));
  }

  static void shell_version_of(plugin&, std::string_view, page_command_request& request) {
    reply(request, std::string(shell_version));
  }

 private:
  // A missing product name or version is answered as JSON null, not as an empty string.
  static nlohmann::json text(const std::optional<std::string>& t) { return t ? nlohmann::json(*t) : nlohmann::json(); }
  static void reply(page_command_request& request, nlohmann::json value) {
    // The channel is moved out, so the request has no channel left to answer a second time.
    answer_invoke(std::move(request.channel), page_command_answer::success(std::move(value)));
  }
};

}  // namespace

std::span<const plugin_command> app_plugin_commands() {
  // Rows with nullptr are commands the catalogue publishes that have no host handler. Being static
  // constexpr, the table outlives every span returned from it.
  static constexpr plugin_command table[] = {
      {"app_hide", nullptr},
      {"app_show", nullptr},
      {"default_window_icon", nullptr},
      {"name", &app_plugin::name_of},
      {"set_app_theme", nullptr},
      {framework_version_command, &app_plugin::shell_version_of},
      {"version", &app_plugin::version_of},
  };
  return table;
}

std::unique_ptr<plugin> make_app_plugin() { return std::make_unique<app_plugin>(); }

}  // namespace zs
