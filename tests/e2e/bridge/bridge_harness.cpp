// The real bridge on GTK and WebKitGTK: windows on the program's own origin
// and on loopback https pages, the shell's own page scripts, and a
// page-command handler that writes each page's report as a JSON line and
// ends the run once every window has reported.
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "context/app_context/app_context.hpp"
#include "tests/support/remote_access.hpp"
#include "window_shell/core/bridge/command_bridge.hpp"
#include "window_shell/gtk/gtk_backend.hpp"
#include "window_shell/page_scripts/library_page_scripts.hpp"
#include "window_shell/testing/folder_pages.hpp"
#include "window_shell/testing/running_app.hpp"

namespace {

std::mutex waiting_mutex;
std::set<std::string> waiting;

}  // namespace

int main(int argc, char** argv) {
  auto args = zs::testing::harness_arguments_or_exit(argc, argv, zolvi::default_window_title);
  for (const auto& w : args.windows) waiting.insert(w.label);

  auto context = zolvi::build_app_context();
  context.assets = std::make_unique<zs::testing::folder_pages>(args.pages);
  if (!args.remote_pattern.empty()) context.access = zolvi::testing::launcher_access_with_remote(args.remote_pattern);

  auto app = zs::testing::new_running_app(zs::page_scripts::library_source());
  if (!app.ok()) return 101;
  app->builder.page_commands = [](zs::page_command_request request) {
    if (request.command_name != "e2e_report") return false;
    const std::string caller = request.caller.label();
    zs::testing::write_record({{"event", "report"}, {"caller", caller}, {"report", request.arguments}});
    bool last;
    {
      std::lock_guard lock(waiting_mutex);
      waiting.erase(caller);
      last = waiting.empty();
    }
    zs::answer_invoke(std::move(request.channel), zs::page_command_answer::success(nullptr));
    if (last) zs::testing::end_run(0);
    return true;
  };

  auto backend = zs::gtk::make_gtk_backend();
  std::move(app.value()).run(zolvi::shell_config_of(std::move(context)), std::move(args.windows), *backend);
}
