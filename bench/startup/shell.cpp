// The shell's side of the start-up benchmark: the real application on the
// GTK backend with the embedded front end and the context's main window.
//   shell [WINDOWS]
// prints "painted N" per window, then "peak_rss_kib K" and exits.
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "context/app_context/app_context.hpp"
#include "paint_probe.hpp"
#include "window_shell/builder/new_app_builder.hpp"
#include "window_shell/core/app/application.hpp"
#include "window_shell/core/app/window_builder.hpp"
#include "window_shell/gtk/gtk_backend.hpp"

namespace {

class paint_probe final : public zs::plugin {
 public:
  std::string name() const override { return "bench"; }
  std::optional<std::string> startup_script() const override {
    char script[512];
    std::snprintf(script, sizeof script, zs_bench::paint_probe_script, "zolvi");
    return std::string(script);
  }
};

int wanted = 1;
std::atomic<int> painted{0};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) wanted = std::atoi(argv[1]);
  auto context = zolvi::build_app_context();
  auto builder = zs::new_app_builder();
  if (!builder.ok()) return 101;
  zs::append_plugin(builder.value(), std::make_unique<paint_probe>());
  builder->page_messages = [](const zs::app_window& webview, nlohmann::json request, zs::page_reply reply) {
    reply(zs::page_command_answer::success(nullptr));
    if (request.value("cmd", "") != "painted") return;
    const int n = ++painted;
    std::printf("painted %d\n", n);
    std::fflush(stdout);
    auto app = webview.app();
    if (n < wanted) {
      auto b = zs::new_window_builder(app, "w" + std::to_string(n), "index.html");
      zs::set_initial_size(b, 900, 600);
      (void)zs::build_window(std::move(b));
    } else {
      for (const auto& label : zs::all_window_labels(app))
        if (auto w = zs::find_window_by_label(app, label)) (void)zs::request_window_close(*w);
    }
  };
  auto backend = zs::gtk::make_gtk_backend();
  // Measured like the floor: web data in memory only.
  context.config.identity.identifier.clear();
  auto code = zs::run_application(std::move(builder.value()), zolvi::shell_config_of(std::move(context)), *backend);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak_rss_kib %ld\n", usage.ru_maxrss);
  return code.ok() ? code.value() : 101;
}
