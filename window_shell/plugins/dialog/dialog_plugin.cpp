#include "window_shell/plugins/dialog/dialog_plugin.hpp"

#include "context/app/app_context.hpp"
#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/plugins/dialog/gtk_message_dialog.hpp"
#include "zs/page_scripts.hpp"

namespace zs {
namespace {

class dialog_plugin final : public plugin {
 public:
  std::string name() const override { return "dialog"; }

  status initialize(app_handle& app, const nlohmann::json&) override {
    // A dialog whose caller sets no title carries the application's name.
    std::shared_ptr<message_dialog_facility> facility =
        gtk::make_gtk_message_dialog_facility(app, app.context().package.name);
    app.register_state<message_dialog_facility>(std::move(facility));
    return success();
  }

  std::optional<std::string> startup_script() const override { return std::string(page_scripts::dialog_startup); }
};

}  // namespace

std::unique_ptr<plugin> init_dialog_plugin() { return std::make_unique<dialog_plugin>(); }

}  // namespace zs
