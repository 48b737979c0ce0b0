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

#include "context/access/launcher_capability.hpp"
#include "context/app_context/app_context.hpp"
#include "context/catalogue/permission_catalogue.hpp"
#include "window_shell/builder/new_app_builder.hpp"
#include "window_shell/core/window_settings/window_settings.hpp"
#include "tests/support/folder_pages.hpp"
#include "tools/page_scripts/library_page_scripts.hpp"
#include "window_shell/core/app/application.hpp"
#include "window_shell/core/bridge/command_bridge.hpp"
#include "window_shell/gtk/gtk_backend.hpp"
#include "window_shell/plugins/dialog/dialog_plugin.hpp"
#include "window_shell/plugins/opener/opener_plugin.hpp"
#include "window_shell/plugins/os/os_plugin.hpp"

namespace {

std::mutex mutex;
std::map<std::string, zs::answer_channel> held;  // waits not released yet
std::set<std::string> released;                   // releases that came before their wait

void print(const nlohmann::json& record) {
  std::lock_guard lock(mutex);
  std::cout << record.dump() << std::endl;
}

[[noreturn]] void end(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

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
  end(0);  // the driver is done, or gone
}

bool page_command(zs::page_command_request request) {
  const std::string& name = request.command_name;
  if (name == "e2e_note" || name == "e2e_report") {
    print({{"event", name == "e2e_note" ? "note" : "report"}, {"caller", request.caller.label()},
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
  std::string pages = ".", remote_pattern;
  struct window {
    std::string label, address, title;
  };
  std::vector<window> windows;
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--pages") pages = argv[++i];
    else if (flag == "--remote-pattern") remote_pattern = argv[++i];
    else if (flag == "--window" && i + 3 < argc) {
      windows.push_back({argv[i + 1], argv[i + 2], argv[i + 3]});
      i += 3;
    }
  }

  auto context = zolvi::build_app_context();
  context.config.windows.clear();
  for (const auto& w : windows) {
    auto settings = zs::read_window_settings(
        nlohmann::json{{"label", w.label}, {"url", w.address}, {"title", w.title}, {"width", 640}, {"height", 480}});
    if (!settings.ok()) {
      std::fprintf(stderr, "window %s: %s\n", w.label.c_str(), settings.failure().text.c_str());
      return 2;
    }
    context.config.windows.push_back(settings.value());
  }
  context.assets = std::make_unique<zolvi::testing::folder_pages>(pages);
  if (!remote_pattern.empty()) {
    // The launcher's capability with the loopback test server as its remote pages.
    auto cap = zolvi::launcher_capability();
    cap.remote_urls = {remote_pattern};
    auto catalogue = zolvi::build_permission_catalogue();
    auto list = zs::resolve_capability(cap, catalogue);
    context.access = zs::new_access_authority(std::move(catalogue), std::move(list));
  }
  print({{"event", "started"}, {"dialog_title", context.package.name}});

  auto builder = zs::new_app_builder();
  if (!builder.ok()) return 101;
  builder->page_scripts = zs::page_scripts::library_source();
  // In the launcher's order.
  zs::append_plugin(builder.value(), zs::init_os_plugin());
  zs::append_plugin(builder.value(), zs::init_dialog_plugin());
  zs::append_plugin(builder.value(), zs::init_opener_plugin(true));
  builder->page_commands = &page_command;

  std::thread(read_driver).detach();
  auto backend = zs::gtk::make_gtk_backend();
  auto code = zs::run_application(std::move(builder.value()), zolvi::shell_config_of(std::move(context)), *backend);
  end(code.ok() ? code.value() : 101);
}
