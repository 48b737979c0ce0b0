// plugin:app|... : the application's name and versions.
#include "window_shell/core/app/shell_config.hpp"
#include "window_shell/core/gate/permission_catalogue.hpp"
#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/plugins/core/core_plugins.hpp"

namespace zs {
namespace {

// Answers name, version and the framework version from the application's configured identity;
// every handled row goes through one shared entry point.
class app_plugin final : public plugin {
 public:
  std::string name() const override { return "app"; }

  bool handle_command(std::string_view command, page_command_request& request) override {
    return dispatch_command(app_plugin_commands(), *this, command, request);
  }

  // The cast relies on the plug-in passed as self being this app_plugin, as handle_command passes
  // *this to dispatch_command.
  static void host(plugin& self, std::string_view command, page_command_request& request) {
    static_cast<app_plugin&>(self).host_side(command, request);
  }

 private:
  // Reads the identity once, picks the reply value by command name, and returns false only for a
  // name it does not list.
  bool host_side(std::string_view command, page_command_request& request) {
    const auto& identity = request.caller.app().config().identity;
    nlohmann::json value;
    // A missing product name or version gives JSON null.
    auto text = [](const std::optional<std::string>& t) { return t ? nlohmann::json(*t) : nlohmann::json(); };
    if (command == "name") value = text(identity.product_name);
    else if (command == "version") value = text(identity.version);
    else if (command == zs::framework_version_command) value = std::string(shell_version);
    else return false;
    answer_invoke(std::move(request.channel), page_command_answer::success(std::move(value)));
    return true;
  }
};

}  // namespace

std::span<const plugin_command> app_plugin_commands() {
  // Rows with nullptr and 0 have no host side. The static constexpr table keeps the returned span
  // valid for the whole run.
  static constexpr plugin_command table[] = {
      {"app_hide", nullptr, 0},
      {"app_show", nullptr, 0},
      {"default_window_icon", nullptr, 0},
      {"name", &app_plugin::host, 2},
      {"set_app_theme", nullptr, 0},
      {framework_version_command, &app_plugin::host, 3},
      {"version", &app_plugin::host, 1},
  };
  return table;
}

std::unique_ptr<plugin> make_app_plugin() { return std::make_unique<app_plugin>(); }

}  // namespace zs
