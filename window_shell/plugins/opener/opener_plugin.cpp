#include "window_shell/plugins/opener/opener_plugin.hpp"

#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/plugins/opener/gio_url_opener.hpp"
#include "zs/page_scripts.hpp"

namespace zs {
namespace {

class opener_plugin final : public plugin {
 public:
  explicit opener_plugin(bool link_click_script) : link_click_script_(link_click_script) {}

  std::string name() const override { return "opener"; }

  status initialize(app_handle& app, const nlohmann::json&) override {
    app.register_state<url_opener>(gtk::make_gio_url_opener());
    return success();
  }

  std::optional<std::string> startup_script() const override {
    if (!link_click_script_) return std::nullopt;
    return std::string(page_scripts::opener_startup);
  }

 private:
  bool link_click_script_;
};

}  // namespace

std::unique_ptr<plugin> init_opener_plugin(bool link_click_script) {
  return std::make_unique<opener_plugin>(link_click_script);
}

}  // namespace zs
