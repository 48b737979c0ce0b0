// A test program on the window shell: opens the windows given as JSON options,
// serves the embedded front end plus the test pages of a folder, reports
// window events and page messages as JSON lines on the standard output, and
// takes commands on the standard input (open, close, restore, focus, labels).
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "context/app_context/app_context.hpp"
#include "window_shell/core/app/application.hpp"
#include "window_shell/core/app/task_runtime.hpp"
#include "window_shell/core/app/texts.hpp"
#include "window_shell/core/app/window_builder.hpp"
#include "window_shell/gtk/gtk_backend.hpp"
#include "window_shell/page_scripts/library_page_scripts.hpp"
#include "window_shell/testing/folder_pages.hpp"
#include "window_shell/testing/running_app.hpp"

namespace {

void emit(const nlohmann::json& line) { zs::testing::write_record(line); }

// The test pages before the embedded front end, and a record of when the
// application prepares them.
class reporting_pages final : public zs::testing::folder_pages {
 public:
  using folder_pages::folder_pages;
  void prepare_assets(const zs::app_handle&) override { emit({{"event", "prepare_assets"}}); }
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
        auto settings = zs::read_window_settings(options, zolvi::default_window_title);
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
      if (verb == "close")
        done = zs::request_window_close(*window);
      else if (verb == "restore")
        done = zs::restore_window(*window);
      else if (verb == "focus")
        done = zs::focus_window(*window);
      emit({{"event", verb}, {"label", label}, {"ok", done.ok()}});
    }));
  }
}

}  // namespace

int main(int argc, char** argv) {
  auto args = zs::testing::harness_arguments_or_exit(argc, argv, zolvi::default_window_title);

  auto context = zolvi::build_app_context();
  context.assets = std::make_unique<reporting_pages>(args.pages, std::move(context.assets));
  context.plugin_scripts = std::vector<std::string_view>{};
  static const std::string context_marks[] = {mark("context:dialog"), mark("context:opener"), mark("context:os")};
  for (const auto& m : context_marks) context.plugin_scripts->push_back(m);

  // The pages report through the page transport, which only the library's
  // scripts carry.
  auto app = zs::testing::new_running_app(zs::page_scripts::library_source());
  if (!app.ok()) return 101;
  auto& builder = app->builder;
  zs::append_plugin(builder, std::make_unique<marking_plugin>());
  zs::add_window_event_handler(builder,
                               [veto_once = args.veto_once](const zs::app_window& w, zs::window_event& e) mutable {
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
  zs::set_setup_hook(builder, [](zs::app_handle& app) {
    auto labels = zs::all_window_labels(app);
    std::sort(labels.begin(), labels.end());
    emit({{"event", "started"}, {"labels", labels}, {"origin", app.origin()}});
    std::thread(command_loop, app).detach();
    return zs::success();
  });
  builder.page_messages = [](const zs::app_window& webview, nlohmann::json request, zs::page_reply reply) {
    emit({{"event", "page"}, {"label", webview.label()}, {"request", request}});
    reply(zs::page_command_answer::success("pong"));
  };

  // Worker threads may still wait on the standard input: the run ends without joining them.
  auto backend = zs::gtk::make_gtk_backend();
  std::move(app.value()).run(zolvi::shell_config_of(std::move(context)), std::move(args.windows), *backend);
}
