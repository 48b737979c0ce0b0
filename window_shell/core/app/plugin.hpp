// A plug-in: a named bundle of page commands ("plugin:NAME|COMMAND"), an
// optional start-up script for every page, and an initialisation step that
// runs while the application is built.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "window_shell/core/app/status.hpp"

namespace zs {

class app_handle;
struct page_command_request;

class plugin;

// One page command of a plug-in, as its own table declares it. The plug-in's
// dispatch and its published permissions ("allow-NAME", "deny-NAME") both come
// from the table, so a command is added in one place. Which commands a
// plug-in's default set allows, and in which order, is the application's
// catalogue's to say.
struct plugin_command {
  using handler_fn = void (*)(plugin& self, std::string_view command, page_command_request& request);

  std::string_view name;
  handler_fn handler = nullptr;  // null: published, but no host side answers it
};

// Runs the table's handler for command. False when the table has no such
// command or the command has no host side.
bool dispatch_command(std::span<const plugin_command> table, plugin& self, std::string_view command,
                      page_command_request& request);

class plugin {
 public:
  virtual ~plugin() = default;

  // The registered name; the builder keeps one plug-in per name.
  virtual std::string name() const = 0;

  // Runs once while the application is built, before any window exists, with
  // the plug-in's entry of the context's plug-in settings (null when none).
  // A failure ends the build.
  virtual status initialize(app_handle& app, const nlohmann::json& config) {
    (void)app;
    (void)config;
    return success();
  }

  // Installed in every page, after the core scripts, in plug-in order.
  virtual std::optional<std::string> startup_script() const { return std::nullopt; }

  // A call addressed to this plug-in that passed the bridge's checks; command
  // is the part after "|". Returns false when the plug-in has no such command.
  virtual bool handle_command(std::string_view command, page_command_request& request) {
    (void)command;
    (void)request;
    return false;
  }
};

}  // namespace zs
