#include "src/launcher/page_commands.hpp"

#include <cstdio>
#include <optional>
#include <vector>

#include "src/launcher/print_line.hpp"
#include "window_shell/core/app/task_runtime.hpp"
#include "window_shell/core/app/texts.hpp"
#include "window_shell/core/app/window_builder.hpp"
#include "window_shell/core/arguments/argument_error.hpp"
#include "window_shell/core/arguments/found.hpp"
#include "window_shell/core/base/ascii.hpp"
#include "window_shell/core/gate/local_origin.hpp"
#include "window_shell/core/opener/opener_address.hpp"
#include "window_shell/core/opener/url_opener.hpp"
#include "window_shell/core/url/url.hpp"
#include "window_shell/core/urlpattern/url_pattern.hpp"
#include "window_shell/core/window_settings/error_texts.hpp"
#include "window_shell/core/window_settings/page_address.hpp"
#include "window_shell/core/window_settings/window_limits.hpp"
#include "zolvi/build_settings.hpp"

namespace zolvi {
namespace {

constexpr std::string_view get_tauri_key_name = "get_tauri_key";
constexpr std::string_view open_window_name = "open_window";
constexpr std::string_view open_default_brower_name = "open_default_brower";

void answer(zs::page_command_request& request, zs::page_command_answer value) {
  zs::answer_invoke(std::move(request.channel), std::move(value));
}

// A task that stops on a failure answers its call with the failure's text, the
// same text its line on the standard error gives: a call left unanswered
// would keep the page waiting for ever.
void task_failure(zs::page_command_request& request, std::string_view command, std::string_view text) {
  std::fprintf(stderr, "%.*s: %.*s\n", int(command.size()), command.data(), int(text.size()), text.data());
  answer(request, zs::page_command_answer::failure(std::string(text)));
}

const std::vector<zs::url_pattern>& remote_patterns() {
  // Compiled once; the context build has already refused patterns that do not compile.
  static const std::vector<zs::url_pattern> patterns = [] {
    std::vector<zs::url_pattern> compiled;
    for (std::string_view text : build::remote_page_patterns) {
      auto pattern = zs::parse_remote_page_pattern(text);
      if (pattern.ok()) compiled.push_back(std::move(pattern).value());
    }
    return compiled;
  }();
  return patterns;
}

}  // namespace

zs::result<std::string> take_string_arg(const zs::page_command_request& request, std::string_view key,
                                        std::string_view command) {
  if (request.raw) return zs::error{zs::bytes_payload_argument_error(key, command)};
  return zs::string_argument(request.arguments, key, command);
}

bool is_admitted_address(std::string_view address) {
  auto starts_with = [&](std::string_view prefix) {
    if (address.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      if (zs::ascii::to_lower(address[i]) != prefix[i]) return false;
    }
    return true;
  };
  return starts_with("http://") || starts_with("https://") || starts_with("mailto:") || starts_with("tel:");
}

bool page_may_call_launcher(const zs::app_handle& app, std::string_view page_address) {
  auto page = zs::parse_url(page_address);
  if (!page.ok()) return false;
  // The program's own pages, by the rule the access gate applies.
  auto own = zs::make_own_origin(app.origin());
  if (own.ok() && zs::decide_page_origin(*page, *own).is_local()) return true;
  for (const zs::url_pattern& pattern : remote_patterns()) {
    if (pattern.test(*page)) return true;
  }
  return false;
}

bool dispatch_launcher_command(zs::page_command_request request) {
  const std::string& name = request.command_name;
  bool known = name == get_tauri_key_name || name == open_window_name || name == open_default_brower_name;
  if (!known) return false;
  // The client key and the two commands are the launcher's own: pages that are
  // neither the program's nor the service's do not get them.
  if (!page_may_call_launcher(request.caller.app(), request.page_address)) {
    answer(request, zs::page_command_answer::failure("Command " + name + " not allowed by ACL"));
    return true;
  }
  if (name == get_tauri_key_name) {
    answer(request, zs::page_command_answer::success(std::string(build::client_key)));
    return true;
  }
  auto body = name == open_window_name ? &open_window : &open_default_brower;
  auto shared = std::make_shared<zs::page_command_request>(std::move(request));
  zs::detach_task(zs::spawn_task([body, shared] { body(std::move(*shared)); }));
  return true;
}

// What open_window takes of a page beyond the texts' type: each text within
// the length limit of the window settings (window_limits.hpp), and an
// address that a page may have a window opened on. The reason, or nothing.
std::optional<std::string> window_text_fault(std::string_view key, const std::string& text, const zs::app_handle& app) {
  namespace limits = zs::window_limits;
  using zs::window_settings_errors::length_fault;
  if (key == "label") return length_fault(text.size(), 1, limits::max_label_bytes, limits::expect_label);
  if (key == "title") return length_fault(text.size(), 0, limits::max_title_bytes, limits::expect_title);
  if (auto fault = length_fault(text.size(), 0, limits::max_address_bytes, limits::expect_address)) return fault;
  auto address = zs::resolve_page_window_address(zs::application_path{text}, app.origin());
  if (!address.ok()) return address.failure().text;
  return std::nullopt;
}

void open_window(zs::page_command_request request) {
  zs::app_handle app = request.caller.app();
  // Read in this order; the first that fails is answered, and the later
  // ones are not read.
  std::string texts[3];
  const std::string_view keys[3] = {"label", "url", "title"};
  for (std::size_t i = 0; i < 3; ++i) {
    auto text = take_string_arg(request, keys[i], open_window_name);
    if (!text.ok()) return answer(request, zs::page_command_answer::failure(text.failure().text));
    texts[i] = std::move(*text);
  }
  auto& [label, url, title] = texts;
  // A text the window settings refuse is refused before anything is done.
  // A label always counts (no open window has one outside its limits); the
  // address and the title only when a window is to be built, since an open
  // window is brought forward whatever the call says of them.
  auto refused = [&](std::size_t i) -> std::optional<zs::page_command_answer> {
    auto fault = window_text_fault(keys[i], texts[i], app);
    if (!fault) return std::nullopt;
    return zs::page_command_answer::failure(zs::argument_error_text(keys[i], open_window_name, *fault));
  };
  if (auto answered = refused(0)) return answer(request, std::move(*answered));

  if (auto window = zs::find_window_by_label(app, label)) {
    if (auto restored = zs::restore_window(*window); !restored.ok()) {
      return task_failure(request, open_window_name, restored.failure().text);
    }
    if (auto focused = zs::focus_window(*window); !focused.ok()) {
      return task_failure(request, open_window_name, focused.failure().text);
    }
    print_line("窗口已经打开 " + label);
  } else {
    for (std::size_t i : {1, 2})
      if (auto answered = refused(i)) return answer(request, std::move(*answered));
    print_line("--------- window not found");
    zs::window_builder builder = zs::new_window_builder(app, std::move(label), std::move(url));
    zs::set_window_title(builder, std::move(title));
    zs::set_initial_size(builder, 900.0, 600.0);
    zs::set_developer_tools(builder, false);
    auto built = zs::build_window(std::move(builder));
    if (!built.ok()) return task_failure(request, open_window_name, built.failure().text);
  }
  answer(request, zs::page_command_answer::success(nullptr));
}

void open_default_brower(zs::page_command_request request) {
  zs::app_handle app = request.caller.app();
  auto address = take_string_arg(request, "url", open_default_brower_name);
  if (!address.ok()) return answer(request, zs::page_command_answer::failure(address.failure().text));
  // Read by the URL standard first; the scheme test then looks at the text
  // as the page sent it, so nothing may stand in front of the scheme.
  auto serialised = zs::read_opener_address(*address);
  if (!serialised.ok() && serialised.failure().why == zs::opener_address_refusal::kind::attachment)
    return answer(request,
                  zs::page_command_answer::failure("a mailto address that names an attachment is not opened: " +
                                                   zs::quoted_text(*address)));
  if (!serialised.ok() || !is_admitted_address(*address))
    return answer(request,
                  zs::page_command_answer::failure("only http, https, mailto and tel addresses can be opened, not " +
                                                   zs::quoted_text(*address)));
  auto opener = app.get_managed_state<zs::url_opener>();
  if (!opener) return task_failure(request, open_default_brower_name, zs::text::state_not_managed);
  auto opened = opener->open_with_default_handler(std::move(serialised.value()));
  if (!opened.ok()) return task_failure(request, open_default_brower_name, opened.failure().text);
  answer(request, zs::page_command_answer::success(nullptr));
}

}  // namespace zolvi
