// The os, dialog and opener plug-ins as the launcher assembles them, on GTK
// and WebKitGTK: windows on the program's own origin and on a loopback https
// page, and a page-command handler through which the pages and the driver
// keep step. Lines on the standard output are JSON records for the driver;
// lines on the standard input are the driver's "go NAME" and "quit".
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "context/app_context/app_context.hpp"
#include "tests/support/remote_access.hpp"
#include "window_shell/core/bridge/command_bridge.hpp"
#include "window_shell/gtk/gtk_backend.hpp"
#include "window_shell/page_scripts/library_page_scripts.hpp"
#include "window_shell/plugins/dialog/dialog_plugin.hpp"
#include "window_shell/plugins/opener/opener_plugin.hpp"
#include "window_shell/plugins/os/os_plugin.hpp"
#include "window_shell/testing/folder_pages.hpp"
#include "window_shell/testing/running_app.hpp"

namespace {

std::mutex mutex;
std::map<std::string, zs::answer_channel> held;  // waits not released yet
std::set<std::string> released;                  // releases that came before their wait

// The driver's side of the steps: "go NAME" releases the page's wait NAME.
void read_driver() {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line == "quit") break;
    if (line.rfind("go ", 0) != 0) continue;
    const std::string name = line.substr(3);
    std::optional<zs::answer_channel> channel;
    {
      std::lock_guard lock(mutex);
      if (auto it = held.find(name); it != held.end()) {
        channel = std::move(it->second);
        held.erase(it);
      } else {
        released.insert(name);
      }
    }
    if (channel) zs::answer_invoke(std::move(*channel), zs::page_command_answer::success(nullptr));
  }
  zs::testing::end_run(0);  // the driver is done, or gone
}

bool page_command(zs::page_command_request request) {
  const std::string& name = request.command_name;
  if (name == "e2e_note" || name == "e2e_report") {
    zs::testing::write_record({{"event", name == "e2e_note" ? "note" : "report"},
                               {"caller", request.caller.label()},
                               {"value", request.arguments}});
    zs::answer_invoke(std::move(request.channel), zs::page_command_answer::success(nullptr));
    return true;
  }
  if (name == "e2e_wait") {
    const std::string wait = request.arguments.value("name", "");
    bool now;
    {
      std::lock_guard lock(mutex);
      now = released.erase(wait) > 0;
      if (!now) held.insert_or_assign(wait, request.channel);
    }
    if (now) zs::answer_invoke(std::move(request.channel), zs::page_command_answer::success(nullptr));
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  auto args = zs::testing::harness_arguments_or_exit(argc, argv, zolvi::default_window_title);

  auto context = zolvi::build_app_context();
  context.assets = std::make_unique<zs::testing::folder_pages>(args.pages);
  if (!args.remote_pattern.empty()) context.access = zolvi::testing::launcher_access_with_remote(args.remote_pattern);
  zs::testing::write_record({{"event", "started"}, {"dialog_title", context.package.name}});

  auto app = zs::testing::new_running_app(zs::page_scripts::library_source());
  if (!app.ok()) return 101;
  // In the launcher's order.
  zs::append_plugin(app->builder, zs::init_os_plugin());
  zs::append_plugin(app->builder, zs::init_dialog_plugin());
  zs::append_plugin(app->builder, zs::init_opener_plugin(true));
  app->builder.page_commands = &page_command;

  std::thread(read_driver).detach();
  auto backend = zs::gtk::make_gtk_backend();
  std::move(app.value()).run(zolvi::shell_config_of(std::move(context)), std::move(args.windows), *backend);
}
