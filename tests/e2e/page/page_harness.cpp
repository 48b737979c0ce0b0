// A stand-in host for the page scripts: one window on a test page, the
// library's start-up scripts, the three plug-ins' start-up scripts and the
// context's page scripts; it answers the page's commands itself and writes
// every request, and the page's final report, as JSON lines.
#include <string>

#include <nlohmann/json.hpp>

#include "context/app_context/app_context.hpp"
#include "window_shell/gtk/gtk_backend.hpp"
#include "window_shell/page_scripts/library_page_scripts.hpp"
#include "window_shell/testing/folder_pages.hpp"
#include "window_shell/testing/running_app.hpp"
#include "zs/page_scripts.hpp"

namespace {

using zs::testing::write_record;

class script_plugin final : public zs::plugin {
 public:
  script_plugin(std::string name, std::string script) : name_(std::move(name)), script_(std::move(script)) {}
  std::string name() const override { return name_; }
  std::optional<std::string> startup_script() const override { return script_; }

 private:
  std::string name_, script_;
};

std::string os_startup() {
  const nlohmann::json values = {{"eol", "\n"},     {"os_type", "linux"}, {"platform", "linux"}, {"family", "unix"},
                                 {"version", "12"}, {"arch", "x86_64"},   {"exe_extension", ""}};
  auto text = zs::page_scripts::fill(zs::page_scripts::os_startup, {{zs::page_scripts::os_values_slot, values.dump()}});
  return text.ok() ? text.value() : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  auto args = zs::testing::harness_arguments_or_exit(argc, argv, zolvi::default_window_title);
  const nlohmann::json main_window = {{"label", "main"}, {"url", "e2e/bridge.html"}};
  auto windows = zs::testing::read_windows({main_window}, zolvi::default_window_title);
  if (!windows.ok()) return 2;

  auto context = zolvi::build_app_context();
  context.assets = std::make_unique<zs::testing::folder_pages>(args.pages);

  auto app = zs::testing::new_running_app(zs::page_scripts::library_source());
  if (!app.ok()) return 101;
  auto& builder = app->builder;
  zs::append_plugin(builder, std::make_unique<script_plugin>("os", os_startup()));
  zs::append_plugin(builder, std::make_unique<script_plugin>("dialog", std::string(zs::page_scripts::dialog_startup)));
  zs::append_plugin(builder, std::make_unique<script_plugin>("opener", std::string(zs::page_scripts::opener_startup)));

  // Only a call that came with this run's key and its page load's token
  // reaches the router, and the key stays with the transport: a request that
  // shows it is one the transport let through wrongly.
  builder.page_messages = [](const zs::app_window& webview, nlohmann::json request, zs::page_reply reply) {
    const bool key_ok = request.dump().find(webview.app().page_call_key()) == std::string::npos;
    request["key_ok"] = key_ok;
    write_record({{"event", "page"}, {"label", webview.label()}, {"request", request}});
    if (!key_ok) return;  // never answered
    const std::string cmd = request.value("cmd", std::string());
    if (cmd == "test|echo") return reply(zs::page_command_answer::success(request));
    if (cmd == "test|fail") return reply(zs::page_command_answer::failure("refused"));
    if (cmd == "plugin:window|get_all_windows") return reply(zs::page_command_answer::success({"main"}));
    if (cmd == "plugin:dialog|confirm") return reply(zs::page_command_answer::success(true));
    if (cmd == "plugin:dialog|message" || cmd == "plugin:opener|open_url")
      return reply(zs::page_command_answer::success(nullptr));
    if (cmd == "test|report") {
      write_record({{"event", "report"}, {"results", request["payload"]}});
      zs::testing::end_run(0);
    }
    reply(zs::page_command_answer::failure("Command " + cmd + " not found"));
  };

  auto backend = zs::gtk::make_gtk_backend();
  std::move(app.value()).run(zolvi::shell_config_of(std::move(context)), std::move(windows.value()), *backend);
}
