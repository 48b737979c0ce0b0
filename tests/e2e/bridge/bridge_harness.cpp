// The real bridge on GTK and WebKitGTK: windows on the program's own origin
// and on loopback https pages, the shell's own page scripts, and a
// page-command handler that writes each page's report as a JSON line and
// ends the run once every window has reported.
#include <cstdio>
#include <iostream>
#include <mutex>
#include <set>
#include <string>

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

namespace {

std::mutex out_mutex;
std::set<std::string> waiting;

}  // namespace

int main(int argc, char** argv) {
  std::string pages = ".", remote_pattern;
  std::vector<std::pair<std::string, std::string>> windows;  // label, address
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--pages") pages = argv[++i];
    else if (flag == "--remote-pattern") remote_pattern = argv[++i];
    else if (flag == "--window" && i + 2 < argc) {
      windows.emplace_back(argv[i + 1], argv[i + 2]);
      i += 2;
    }
  }

  auto context = zolvi::build_app_context();
  context.config.windows.clear();
  for (const auto& [label, address] : windows) {
    auto settings = zs::read_window_settings(nlohmann::json{{"label", label}, {"url", address}});
    if (!settings.ok()) {
      std::fprintf(stderr, "window %s: %s\n", label.c_str(), settings.failure().text.c_str());
      return 2;
    }
    context.config.windows.push_back(settings.value());
    waiting.insert(label);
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

  auto builder = zs::new_app_builder();
  if (!builder.ok()) return 101;
  builder->page_scripts = zs::page_scripts::library_source();
  builder->page_commands = [](zs::page_command_request request) {
    if (request.command_name != "e2e_report") return false;
    bool last;
    {
      std::lock_guard lock(out_mutex);
      std::cout << nlohmann::json{{"event", "report"}, {"caller", request.caller.label()},
                                  {"report", request.arguments}}
                       .dump()
                << std::endl;
      waiting.erase(request.caller.label());
      last = waiting.empty();
    }
    zs::answer_invoke(std::move(request.channel), zs::page_command_answer::success(nullptr));
    if (last) {
      std::fflush(stdout);
      std::fflush(stderr);
      std::_Exit(0);
    }
    return true;
  };

  auto backend = zs::gtk::make_gtk_backend();
  auto code = zs::run_application(std::move(builder.value()), zolvi::shell_config_of(std::move(context)), *backend);
  std::fflush(stdout);
  std::_Exit(code.ok() ? code.value() : 101);
}
