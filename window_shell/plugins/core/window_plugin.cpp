// plugin:window|... : the application's windows as pages see them.
#include <array>

#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/app/texts.hpp"
#include "window_shell/core/app/window_record.hpp"
#include "window_shell/core/json/argument_error.hpp"
#include "window_shell/core/json/found.hpp"
#include "window_shell/plugins/core/core_plugins.hpp"

namespace zs {
namespace {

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

bool is_label_command(std::string_view command) {
  for (auto c : label_commands)
    if (c == command) return true;
  return false;
}

result<double> number_argument(const nlohmann::json& object, std::string_view key, std::string_view command,
                               std::string_view outer) {
  auto member = object.find(key);
  if (member == object.end())
    return error{argument_error_text(outer, command, "missing field `" + std::string(key) + "`")};
  if (!member->is_number()) return error{argument_error_text(outer, command, invalid_type_text(*member, "f64"))};
  return member->get<double>();
}

// {"Logical": {width, height}} or {"Physical": {width, height}}, as
// {logical, width, height}.
struct size_value {
  bool logical = true;
  double width = 0, height = 0;
};

result<size_value> size_argument(const page_command_request& request, std::string_view command) {
  if (request.raw) return error{bytes_payload_argument_error("value", command)};
  const auto& args = request.arguments;
  auto member = args.is_object() ? args.find("value") : args.end();
  if (!args.is_object() || member == args.end())
    return error{argument_error_text("value", command, missing_key_reason(command, "value"))};
  if (!member->is_object() || member->size() != 1)
    return error{argument_error_text("value", command, invalid_type_text(*member, "a logical or physical size"))};
  const auto first = member->begin();
  const std::string kind = first.key();
  const nlohmann::json& inner = first.value();
  if (kind != "Logical" && kind != "Physical")
    return error{argument_error_text("value", command,
                                     "unknown variant `" + kind + "`, expected `Logical` or `Physical`")};
  if (!inner.is_object())
    return error{argument_error_text("value", command, invalid_type_text(inner, "a size"))};
  auto w = number_argument(inner, "width", command, "value");
  if (!w.ok()) return w.failure();
  auto h = number_argument(inner, "height", command, "value");
  if (!h.ok()) return h.failure();
  return size_value{kind == "Logical", w.value(), h.value()};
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
    const bool known = command == "close" || command == "set_size" || command == "monitor_from_point" ||
                       is_label_command(command);
    if (!known) return false;

    auto label = text_argument(request, "label", command);
    if (!label.ok()) return answer(request, label.failure()), true;
    auto window = find_window_by_label(app, label.value());
    if (!window) return answer(request, error{std::string(text::window_not_found)}), true;

    if (command == "close") {
      // The same road as the close button: the window-event handlers decide.
      auto asked = request_window_close(*window);
      if (!asked.ok()) return answer(request, asked.failure()), true;
      answer(request, nlohmann::json());
      return true;
    }

    auto* native = window->record()->native.get();
    if (!native) return answer(request, error{std::string(text::window_not_found)}), true;
    nlohmann::json arguments = nlohmann::json::object();
    if (command == "set_size") {
      auto size = size_argument(request, command);
      if (!size.ok()) return answer(request, size.failure()), true;
      double scale = 1;
      if (!size->logical) {
        auto factor = native->window_command("scale_factor", {});
        if (factor.ok() && factor->is_number() && factor->get<double>() > 0) scale = factor->get<double>();
      }
      arguments = {{"width", size->width / scale}, {"height", size->height / scale}};
    } else if (command == "monitor_from_point") {
      for (const char* key : {"x", "y"}) {
        auto member = request.arguments.find(key);
        if (member == request.arguments.end())
          return answer(request, error{argument_error_text(key, command, missing_key_reason(command, key))}), true;
        if (!member->is_number())
          return answer(request, error{argument_error_text(key, command, invalid_type_text(*member, "f64"))}), true;
        arguments[key] = member->get<double>();
      }
    }
    answer(request, native->window_command(command, arguments));
    return true;
  }
};

}  // namespace

std::unique_ptr<plugin> make_window_plugin() { return std::make_unique<window_plugin>(); }

}  // namespace zs
