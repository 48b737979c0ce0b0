// The shell's side of the round-trip benchmark: one window on a page of the
// program's own origin that times a trivial command through the whole bridge
// (page library, transport, key test, gate, plug-in, answer) and fires a burst
// of 1,000 calls at once; it prints the page's report as one JSON line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "context/app_context/app_context.hpp"
#include "window_shell/builder/new_app_builder.hpp"
#include "window_shell/core/app/application.hpp"
#include "window_shell/core/window_settings/window_settings.hpp"
#include "window_shell/gtk/gtk_backend.hpp"
#include "window_shell/page_scripts/library_page_scripts.hpp"

namespace {

class bench_pages final : public zs::asset_provider {
 public:
  explicit bench_pages(std::string folder) : folder_(std::move(folder)) {}
  void prepare_assets(const zs::app_handle&) override {}
  std::optional<zs::asset_bytes> get_asset(std::string_view key) const override {
    if (key != "/bench/round_trip.html") return std::nullopt;
    std::ifstream file(folder_ + "/round_trip.html", std::ios::binary);
    if (!file) return std::nullopt;
    return zs::asset_bytes(std::istreambuf_iterator<char>(file), {});
  }
  std::vector<zs::stored_asset> list_assets() const override { return {}; }
  std::vector<zs::csp_hash> csp_hashes_for_page(std::string_view) const override { return {}; }

 private:
  std::string folder_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string pages = ".", count = "2000";
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--pages")
      pages = argv[++i];
    else if (std::string(argv[i]) == "--count")
      count = argv[++i];
  }
  auto context = zolvi::build_app_context();
  auto main_window = zs::read_window_settings(
      nlohmann::json{{"label", "main"}, {"url", "bench/round_trip.html?n=" + count}}, zolvi::default_window_title);
  if (!main_window.ok()) return 2;
  context.config.windows = {main_window.value()};
  context.assets = std::make_unique<bench_pages>(pages);

  auto builder = zs::new_app_builder();
  if (!builder.ok()) return 101;
  builder->page_scripts = zs::page_scripts::library_source();
  builder->page_commands = [](zs::page_command_request request) {
    if (request.command_name != "bench_report") return false;
    std::cout << request.arguments.dump() << std::endl;
    std::fflush(stdout);
    std::_Exit(0);
  };
  auto backend = zs::gtk::make_gtk_backend();
  auto code = zs::run_application(std::move(builder.value()), zolvi::shell_config_of(std::move(context)), *backend);
  std::_Exit(code.ok() ? code.value() : 101);
}
