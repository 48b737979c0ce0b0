// A test program on the window shell: opens the windows given as JSON options,
// serves the embedded front end plus the test pages of a folder, reports
// window events and page messages as JSON lines on the standard output, and
// takes commands on the standard input (open, close, restore, focus, labels).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "context/app_context/app_context.hpp"
#include "context/assets/asset_table.hpp"
#include "window_shell/builder/new_app_builder.hpp"
#include "window_shell/core/window_settings/window_settings.hpp"
#include "window_shell/core/app/application.hpp"
#include "window_shell/core/app/task_runtime.hpp"
#include "window_shell/core/app/texts.hpp"
#include "window_shell/core/app/window_builder.hpp"
#include "window_shell/gtk/gtk_backend.hpp"
#include "tools/page_scripts/library_page_scripts.hpp"

namespace {

std::mutex out_mutex;

void emit(const nlohmann::json& line) {
  std::lock_guard lock(out_mutex);
  std::cout << line.dump() << std::endl;
}

// Test pages under /e2e/ from a folder, everything else from the embedded table.
class harness_assets final : public zs::asset_provider {
 public:
  harness_assets(std::unique_ptr<zs::asset_provider> embedded, std::string folder)
      : embedded_(std::move(embedded)), folder_(std::move(folder)) {}
  void prepare_assets(const zs::app_handle&) override { emit({{"event", "prepare_assets"}}); }
  std::optional<zs::asset_bytes> get_asset(std::string_view key) const override {
    if (key.rfind("/e2e/", 0) == 0 && key.find("..") == std::string_view::npos) {
      std::ifstream file(folder_ + std::string(key.substr(4)), std::ios::binary);
      if (!file) return std::nullopt;
      return zs::asset_bytes(std::istreambuf_iterator<char>(file), {});
    }
    return embedded_ ? embedded_->get_asset(key) : std::nullopt;
  }
  std::vector<zs::stored_asset> list_assets() const override { return {}; }
  std::vector<zs::csp_hash> csp_hashes_for_page(std::string_view key) const override {
    return embedded_ ? embedded_->csp_hashes_for_page(key) : std::vector<zs::csp_hash>{};
  }

 private:
  std::unique_ptr<zs::asset_provider> embedded_;
  std::string folder_;
};

// Leaves a mark of its start-up script, so the page can tell the order.
class marking_plugin final : public zs::plugin {
 public:
  std::string name() const override { return "e2e"; }
  std::optional<std::string> startup_script() const override {
    return "(window.__e2e_order = window.__e2e_order || []).push('plugin');";
  }
};

std::string mark(const char* name) {
  return std::string("(window.__e2e_order = window.__e2e_order || []).push('") + name + "');";
}

void command_loop(zs::app_handle app) {
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream words(line);
    std::string verb, rest;
    words >> verb;
    std::getline(words, rest);
    // Every command runs as a task, so window requests come from a worker.
    zs::detach_task(zs::spawn_task([app, verb, rest] {
      if (verb == "open") {
        auto options = nlohmann::json::parse(rest, nullptr, false);
        auto settings = zs::read_window_settings(options);
        if (!settings.ok()) return emit({{"event", "opened"}, {"error", settings.failure().text}});
        auto built = zs::build_window_from_settings(app, settings.value());
        if (!built.ok()) return emit({{"event", "opened"}, {"error", built.failure().text}});
        return emit({{"event", "opened"}, {"label", built->label()}});
      }
      if (verb == "labels") {
        auto labels = zs::all_window_labels(app);
        std::sort(labels.begin(), labels.end());
        return emit({{"event", "labels"}, {"labels", labels}});
      }
      std::string label = rest.empty() ? "" : rest.substr(1);
      auto window = zs::find_window_by_label(app, label);
      if (!window) return emit({{"event", verb}, {"error", std::string(zs::text::window_not_found)}});
      zs::status done = zs::success();
      if (verb == "close") done = zs::request_window_close(*window);
      else if (verb == "restore") done = zs::restore_window(*window);
      else if (verb == "focus") done = zs::focus_window(*window);
      emit({{"event", verb}, {"label", label}, {"ok", done.ok()}});
    }));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string pages = ".";
  std::string veto_once;
  std::vector<zs::window_settings> windows;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--pages" && i + 1 < argc) {
      pages = argv[++i];
    } else if (arg == "--veto-once" && i + 1 < argc) {
      veto_once = argv[++i];
    } else {
      auto settings = zs::read_window_settings(nlohmann::json::parse(arg, nullptr, false));
      if (!settings.ok()) {
        std::fprintf(stderr, "bad window options: %s\n", settings.failure().text.c_str());
        return 2;
      }
      windows.push_back(settings.value());
    }
  }

  auto context = zolvi::build_app_context();
  context.config.windows = windows;
  context.assets = std::make_unique<harness_assets>(std::move(context.assets), pages);
  context.plugin_scripts = std::vector<std::string_view>{};
  static const std::string context_marks[] = {mark("context:dialog"), mark("context:opener"), mark("context:os")};
  for (const auto& m : context_marks) context.plugin_scripts->push_back(m);

  auto builder = zs::new_app_builder();
  if (!builder.ok()) return 101;
  // The pages report through the page transport, which only the library's
  // scripts carry.
  builder->page_scripts = zs::page_scripts::library_source();
  zs::append_plugin(builder.value(), std::make_unique<marking_plugin>());
  zs::add_window_event_handler(builder.value(), [veto_once](const zs::app_window& w, zs::window_event& e) mutable {
    if (std::holds_alternative<zs::close_requested>(e)) {
      const bool veto = !veto_once.empty() && w.label() == veto_once;
      if (veto) {
        zs::veto_close_request(e);
        veto_once.clear();
      }
      emit({{"event", "close_requested"}, {"label", w.label()}, {"vetoed", veto}});
    } else if (std::holds_alternative<zs::window_destroyed>(e)) {
      emit({{"event", "destroyed"}, {"label", w.label()}});
    }
  });
  zs::set_setup_hook(builder.value(), [](zs::app_handle& app) {
    auto labels = zs::all_window_labels(app);
    std::sort(labels.begin(), labels.end());
    emit({{"event", "started"}, {"labels", labels}, {"origin", app.origin()}});
    std::thread(command_loop, app).detach();
    return zs::success();
  });
  builder->page_messages = [](const zs::app_window& webview, nlohmann::json request, zs::page_reply reply) {
    emit({{"event", "page"}, {"label", webview.label()}, {"request", request}});
    reply(zs::page_command_answer::success("pong"));
  };

  auto backend = zs::gtk::make_gtk_backend();
  auto code = zs::run_application(std::move(builder.value()), zolvi::shell_config_of(std::move(context)), *backend);
  if (!code.ok()) {
    std::fprintf(stderr, "%s: %s\n", std::string(zs::text::run_failed).c_str(), code.failure().text.c_str());
    return 101;
  }
  std::fflush(stdout);
  // Worker threads may still wait on the standard input: leave without joining.
  std::_Exit(code.value());
}
