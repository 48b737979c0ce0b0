/*
 * Keeps a window's settings next to the application handle that will build it, lets the launcher's
 * setters change those settings one at a time, and hands the finished settings to the application
 * core, which checks and creates the window. The record sits behind a unique_ptr, so the header
 * only needs a declaration of window_settings.
 */
#include "window_shell/core/app/window_builder.hpp"

#include "window_shell/core/app/application.hpp"
#include "window_shell/core/app/shell_config.hpp"
#include "window_shell/core/window_settings/window_settings.hpp"

namespace zs {

struct window_builder::state {
  app_handle app;
  zs::window_settings settings;
};

window_builder::window_builder(app_handle app, const zs::window_settings& settings)
    : s_(std::make_unique<state>(state{std::move(app), settings})) {}
// Defaulted here rather than in the header because destroying or moving the unique_ptr needs the
// full type of state.
window_builder::window_builder(window_builder&&) noexcept = default;
window_builder& window_builder::operator=(window_builder&&) noexcept = default;
window_builder::~window_builder() = default;

zs::window_settings& window_builder::settings() { return s_->settings; }
const app_handle& window_builder::app() const { return s_->app; }

window_builder new_window_builder(const app_handle& app, std::string label, std::string application_path) {
  // Only the title, label and address are set here; every other field keeps window_settings' own
  // defaults.
  zs::window_settings settings;
  settings.title = app.config().default_window_title;
  settings.label = std::move(label);
  settings.url = zs::application_path{std::move(application_path)};
  return window_builder(app, settings);
}

void set_window_title(window_builder& builder, std::string title) { builder.settings().title = std::move(title); }

void set_initial_size(window_builder& builder, double width, double height) {
  builder.settings().width = width;
  builder.settings().height = height;
}

void set_developer_tools(window_builder& builder, bool enabled) { builder.settings().devtools = enabled; }

// The builder cannot be copied, so taking it by value means the caller hands it over and cannot
// build from it a second time.
result<app_window> build_window(window_builder builder) {
  return builder.app().core()->build_window(builder.settings());
}

// The same step for a caller that already holds a complete settings record and needs no builder.
result<app_window> build_window_from_settings(const app_handle& app, const zs::window_settings& settings) {
  return app.core()->build_window(settings);
}

}  // namespace zs
