#include "window_shell/plugins/opener/opener_plugin.hpp"

#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/app/application.hpp"
#include "window_shell/core/app/page_command.hpp"
#include "window_shell/core/app/plugin_arguments.hpp"
#include "window_shell/core/app/shell_config.hpp"
#include "window_shell/core/app/task_runtime.hpp"
#include "window_shell/core/app/texts.hpp"
#include "window_shell/core/gate/opener_scope.hpp"
#include "window_shell/core/opener/opener_address.hpp"
#include "zs/page_scripts.hpp"

namespace zs {
namespace {

constexpr const char* no_path_opener = "the path opener is not available on this backend";

void fail(page_command_request& request, const std::string& text) {
  answer_invoke(std::move(request.channel), page_command_answer::failure(text));
}

// The system may take its time to start a program, so the opening runs on
// the task runtime and the loop goes on meanwhile.
void answer_from_task(page_command_request& request, std::function<status()> open) {
  detach_task(spawn_task([channel = std::move(request.channel), open = std::move(open)]() mutable {
    status opened = open();
    answer_invoke(std::move(channel), opened.ok() ? page_command_answer::success(nullptr)
                                                  : page_command_answer::failure(opened.failure().text));
  }));
}

class opener_plugin final : public plugin {
 public:
  opener_plugin(bool link_click_script, std::shared_ptr<url_opener> urls, std::shared_ptr<path_opener> paths)
      : link_click_script_(link_click_script), urls_(std::move(urls)), paths_(std::move(paths)) {}

  std::string name() const override { return "opener"; }

  status initialize(app_handle& app, const nlohmann::json&) override {
    // The scope is read into its checking form once; an entry that does not
    // compile ends the build rather than opening everything or nothing later.
    const resolved_scope* values = app.config().access.global_scope("opener");
    auto compiled = compile_opener_scope(values ? *values : resolved_scope{});
    if (!compiled.ok()) return error{"the opener's scope: " + compiled.failure().text};
    scope_ = std::move(compiled.value());
    if (!urls_) urls_ = app.core()->platform().make_url_opener();
    if (!paths_) paths_ = app.core()->platform().make_path_opener();
    if (urls_) app.register_state<url_opener>(urls_);
    return success();
  }

  std::optional<std::string> startup_script() const override {
    if (!link_click_script_) return std::nullopt;
    return std::string(page_scripts::opener_startup);
  }

  bool handle_command(std::string_view command, page_command_request& request) override {
    return dispatch_command(opener_plugin_commands(), *this, command, request);
  }

  static void open_url(plugin& self, std::string_view command, page_command_request& request) {
    static_cast<opener_plugin&>(self).open_url(command, request);
  }
  static void open_path(plugin& self, std::string_view command, page_command_request& request) {
    static_cast<opener_plugin&>(self).open_path(command, request);
  }
  static void reveal_item_in_dir(plugin& self, std::string_view command, page_command_request& request) {
    static_cast<opener_plugin&>(self).reveal_item_in_dir(command, request);
  }

 private:
  void open_url(std::string_view command, page_command_request& request) {
    auto url = text_argument(request, "url", command);
    if (!url.ok()) return fail(request, url.failure().text);
    auto program = optional_text_argument(request, "with", command);
    if (!program.ok()) return fail(request, program.failure().text);
    // Read by the URL standard before anything else; what is opened is the
    // serialised form. The scope judges the text as the page gave it, as
    // always, and the serialised form as well, so an entry that refuses an
    // address refuses it however the page writes it.
    auto address = read_opener_address(url.value());
    if (!scope_ || !address.ok()) return fail(request, "Not allowed to open url " + url.value());
    auto allowed = scope_->check_open_url(url.value(), program.value());
    if (allowed.ok()) allowed = scope_->check_open_url(address.value(), program.value());
    if (!allowed.ok()) return fail(request, "Not allowed to open url " + url.value());
    auto opener = request.caller.app().get_managed_state<url_opener>();
    if (!opener) return fail(request, std::string(text::state_not_managed));
    answer_from_task(request, [opener, address = std::move(address.value()), program = std::move(program.value())] {
      return program ? opener->open_with_program(address, *program) : opener->open_with_default_handler(address);
    });
  }

  void open_path(std::string_view command, page_command_request& request) {
    auto path = text_argument(request, "path", command);
    if (!path.ok()) return fail(request, path.failure().text);
    auto program = optional_text_argument(request, "with", command);
    if (!program.ok()) return fail(request, program.failure().text);
    if (!paths_) return fail(request, no_path_opener);
    answer_from_task(request, [paths = paths_, path = std::move(path.value()), program = std::move(program.value())] {
      return paths->open_path(path, program);
    });
  }

  void reveal_item_in_dir(std::string_view command, page_command_request& request) {
    auto path = text_argument(request, "path", command);
    if (!path.ok()) return fail(request, path.failure().text);
    if (!paths_) return fail(request, no_path_opener);
    answer_from_task(request,
                     [paths = paths_, path = std::move(path.value())] { return paths->reveal_item_in_dir(path); });
  }

  bool link_click_script_;
  std::shared_ptr<url_opener> urls_;
  std::shared_ptr<path_opener> paths_;
  std::optional<opener_scope> scope_;
};

}  // namespace

std::span<const plugin_command> opener_plugin_commands() {
  // The default set goes on with "allow-default-urls", a scope of the opener's own.
  static constexpr plugin_command table[] = {
      {"open_path", &opener_plugin::open_path},
      {"open_url", &opener_plugin::open_url},
      {"reveal_item_in_dir", &opener_plugin::reveal_item_in_dir},
  };
  return table;
}

std::unique_ptr<plugin> make_opener_plugin(bool link_click_script, std::shared_ptr<url_opener> urls,
                                           std::shared_ptr<path_opener> paths) {
  return std::make_unique<opener_plugin>(link_click_script, std::move(urls), std::move(paths));
}

std::unique_ptr<plugin> init_opener_plugin(bool link_click_script) {
  // The platform's own openers, taken from the backend when the plug-in is initialised.
  return make_opener_plugin(link_click_script, nullptr, nullptr);
}

}  // namespace zs
