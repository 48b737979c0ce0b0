/*
 * Every page command of the path plug-in goes to the one handler host, which calls run. run picks
 * the computation by command name, reads that command's arguments and works with path_text, and
 * the value or error is sent back through answer. resolve and resolve_directory also ask the
 * backend for its system folders, and resolve_directory adds the application identifier from the
 * configuration. make_path_plugin fills the start-up script with path_values once and throws if
 * the fill fails.
 */
#include "window_shell/plugins/path/path_plugin.hpp"

#include <stdexcept>

#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/app/application.hpp"
#include "window_shell/core/app/config_view.hpp"
#include "window_shell/core/app/plugin_arguments.hpp"
#include "window_shell/core/arguments/argument_error.hpp"
#include "window_shell/core/arguments/found.hpp"
#include "window_shell/plugins/path/base_directory.hpp"
#include "window_shell/plugins/path/path_text.hpp"
#include "zs/page_scripts.hpp"

namespace zs {
namespace {

// The channel is moved out, so a request can be answered only once.
void answer(page_command_request& request, result<nlohmann::json> value) {
  answer_invoke_with_value(std::move(request.channel), std::move(value));
}

// `paths`: a list of texts.
result<std::vector<std::string>> text_list_argument(const page_command_request& request, std::string_view key,
                                                    std::string_view command) {
  ZS_TRY(found, required_argument(request, key, command));
  const nlohmann::json* member = found.value();
  // A single string such as "a/b" is refused; a list is required.
  if (!member->is_array())
    return error{argument_error_text(key, command, invalid_type_text(*member, "a sequence of strings"))};
  std::vector<std::string> parts;
  for (const auto& part : *member) {
    // One non-string element, as in ["a", 1], fails the whole list; no partial list is used.
    if (!part.is_string()) return error{argument_error_text(key, command, invalid_type_text(part, "a string"))};
    parts.push_back(part.get<std::string>());
  }
  return parts;
}

// Builds "`Audio`, `Cache`, …" in the header's order for the unknown-variant error.
std::string expected_directory_names() {
  std::string names;
  for (std::size_t i = 0; i < base_directory_names.size(); ++i) {
    if (i) names += ", ";
    names += "`" + std::string(base_directory_names[i]) + "`";
  }
  return names;
}

result<nlohmann::json> resolve_directory(page_command_request& request, std::string_view command) {
  ZS_TRY(directory, text_argument(request, "directory", command));
  // The name is checked before "path" is read and before the backend is asked, so an unknown name
  // fails without touching the system.
  if (!is_base_directory(directory.value()))
    return error{argument_error_text(
        "directory", command,
        "unknown variant `" + directory.value() + "`, expected one of " + expected_directory_names())};
  ZS_TRY(below, optional_text_argument(request, "path", command));
  const app_handle app = request.caller.app();
  auto folders = app.core()->platform().folders();
  // A backend without system folders cannot answer this command.
  if (!folders) return error{"the system's folders are not available on this backend"};
  ZS_TRY(folder, resolve_base_directory(directory.value(), *folders, app_identifier(app.config())));
  // An absent or empty "path" gives the folder itself.
  if (!below.value() || below.value()->empty()) return nlohmann::json(folder.value());
  // An absolute "path" replaces the folder, because resolve stops at the last absolute part. With
  // folder "/home/u/.config", "/etc" gives "/etc" and "../x" gives "/home/u/x".
  return nlohmann::json(path_text::resolve({folder.value(), *below.value()}, "/"));
}

result<nlohmann::json> resolve_paths(page_command_request& request, std::string_view command) {
  ZS_TRY(parts, text_list_argument(request, "paths", command));
  const app_handle app = request.caller.app();
  auto folders = app.core()->platform().folders();
  if (!folders) return error{"the system's folders are not available on this backend"};
  // The working directory is read at each call, not cached.
  auto here = folders->working_directory();
  if (!here.ok()) return error{"the working directory cannot be read: " + here.failure().text};
  // With ["a", "../b"] and "/srv", the parts form "/srv/a/../b", which normalises to "/srv/b".
  return nlohmann::json(path_text::resolve(parts.value(), here.value()));
}

result<nlohmann::json> run(page_command_request& request, std::string_view command) {
  // The list and directory commands are handled before "path" is read, because they do not require
  // it.
  if (command == "join") {
    ZS_TRY(parts, text_list_argument(request, "paths", command));
    return nlohmann::json(path_text::join(parts.value()));
  }
  if (command == "resolve") return resolve_paths(request, command);
  if (command == "resolve_directory") return resolve_directory(request, command);
  ZS_TRY(path, text_argument(request, "path", command));
  if (command == "basename") {
    ZS_TRY(ext, optional_text_argument(request, "ext", command));
    // basename("/a/b.txt", ".txt") gives "b".
    return nlohmann::json(path_text::basename(path.value(), ext.value()));
  }
  if (command == "dirname") return nlohmann::json(path_text::dirname(path.value()));
  if (command == "extname") return nlohmann::json(path_text::extname(path.value()));
  if (command == "normalize") return nlohmann::json(path_text::normalize(path.value()));
  // From the table, only is_absolute reaches this line.
  return nlohmann::json(path_text::is_absolute(path.value()));
}

class path_plugin final : public plugin {
 public:
  explicit path_plugin(std::string script) : script_(std::move(script)) {}

  std::string name() const override { return "path"; }
  // The same script is given to each page.
  std::optional<std::string> startup_script() const override { return script_; }

  bool handle_command(std::string_view command, page_command_request& request) override {
    return dispatch_command(path_plugin_commands(), *this, command, request);
  }

  // All eight commands share this handler; run tells them apart by name.
  static void host(plugin&, std::string_view command, page_command_request& request) {
    answer(request, run(request, command));
  }

 private:
  std::string script_;
};

}  // namespace

std::span<const plugin_command> path_plugin_commands() {
  // Every entry points to host, so the name alone selects the work in run.
  static constexpr plugin_command table[] = {
      {"basename", &path_plugin::host}, {"dirname", &path_plugin::host},
      {"extname", &path_plugin::host},  {"is_absolute", &path_plugin::host},
      {"join", &path_plugin::host},     {"normalize", &path_plugin::host},
      {"resolve", &path_plugin::host},  {"resolve_directory", &path_plugin::host},
  };
  return table;
}

nlohmann::json path_values() {
  // From path_text, "/" and ":", filled into the start-up script.
  return {{"sep", std::string(path_text::separator)}, {"delimiter", std::string(path_text::delimiter)}};
}

std::unique_ptr<plugin> make_path_plugin() {
  // The script and its slot are fixed when the program is built, and the
  // tests fill it; a failure here is a build fault.
  auto script =
      page_scripts::fill(page_scripts::path_startup, {{page_scripts::path_values_slot, path_values().dump()}});
  if (!script.ok()) throw std::logic_error(script.failure().text);
  return std::make_unique<path_plugin>(std::move(script).value());
}

}  // namespace zs
