// The shell's built-in plug-ins: the host sides of the window, webview, event
// and app commands that pages call as "plugin:NAME|COMMAND" (the path
// plug-in, also built in, has a folder of its own).
#pragma once
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "window_shell/core/app/backend.hpp"
#include "window_shell/core/app/page_command.hpp"
#include "window_shell/core/app/plugin.hpp"
#include "window_shell/core/base/result.hpp"

namespace zs {

// The path, window, webview, event and app plug-ins, in that order.
std::vector<std::unique_ptr<plugin>> core_plugins();

std::unique_ptr<plugin> make_window_plugin();
std::unique_ptr<plugin> make_webview_plugin();
std::unique_ptr<plugin> make_event_plugin();
std::unique_ptr<plugin> make_app_plugin();

// Each plug-in's page commands: every command the catalogue publishes for it,
// those without a host side with no handler. Dispatch and permissions come
// from here.
std::span<const plugin_command> window_plugin_commands();
std::span<const plugin_command> webview_plugin_commands();
std::span<const plugin_command> event_plugin_commands();
std::span<const plugin_command> app_plugin_commands();

// The shell's own version, answered by plugin:app|shell_version.
inline constexpr std::string_view shell_version = "0.1.0";

// Where an event is sent, or whose events a listener wants.
struct event_target {
  enum class kind { any, any_label, window, webview, webview_window };
  enum kind kind = kind::any;
  std::string label;
};

// Reads {kind, label}; a missing member gives {kind: Any}. The failure is the
// full argument error text.
result<event_target> event_target_argument(const nlohmann::json& arguments, std::string_view key,
                                           std::string_view command);

// Argument readers shared by the core plug-ins; each failure is the full
// argument error text, and a call that carried bytes fails for every key.
// The member `key` of the call's arguments: refused when it is missing or the
// call carried bytes, with the full argument error text.
result<const nlohmann::json*> required_argument(const page_command_request& request, std::string_view key,
                                                std::string_view command);
result<std::string> text_argument(const page_command_request& request, std::string_view key,
                                  std::string_view command);
result<std::uint32_t> u32_argument(const page_command_request& request, std::string_view key,
                                   std::string_view command);
result<double> f64_argument(const page_command_request& request, std::string_view key, std::string_view command);

// A size as pages send it: {"Logical": {width, height}} or
// {"Physical": {width, height}}; each side from 0 to 16384 in the unit it is
// given in (window_limits.hpp), anything else refused as an invalid value.
struct size_value {
  bool logical = true;
  double width = 0, height = 0;
};
result<size_value> size_argument(const page_command_request& request, std::string_view key,
                                 std::string_view command);

// {width, height} in logical pixels, for the window's backend; a physical
// size is divided by the window's scale factor.
nlohmann::json logical_size_arguments(native_window& window, const size_value& size);

// A text that may be left out: a missing or null member gives nothing.
result<std::optional<std::string>> optional_text_argument(const page_command_request& request, std::string_view key,
                                                          std::string_view command);

}  // namespace zs
