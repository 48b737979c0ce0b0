/*
 * Forwards the handle's calls to the application and turns window requests into work posted to the
 * event loop. Each window request first locks the record's weak link to the application and fails
 * with text::event_loop_closed when it is gone; on the loop the work acts only if the native
 * window still exists, so a handle that outlives its window does nothing.
 */
#include "window_shell/core/app/app_handle.hpp"

#include "window_shell/core/app/application.hpp"
#include "window_shell/core/app/texts.hpp"

namespace zs {

state_store& app_handle::state() const { return app_->state(); }
status app_handle::post(std::function<void()> work) const { return app_->post(std::move(work)); }
bool app_handle::on_loop_thread() const { return app_->on_loop_thread(); }
const std::string& app_handle::origin() const { return app_->origin(); }
const std::string& app_handle::page_call_key() const { return app_->page_call_key(); }
const shell_config& app_handle::config() const { return app_->config(); }

const std::string& app_window::label() const { return record_->label; }

// The record holds the application weakly; once the application is gone the returned handle is not
// valid.
app_handle app_window::app() const { return app_handle(record_->app.lock()); }

bool app_window::exists() const { return record_ && record_->alive.load(); }

namespace {

// Runs `work` on the loop with the native window, if the window still exists then.
status post_to_window(const app_window& window, std::function<void(window_record&)> work) {
  auto app = window.record()->app.lock();
  if (!app) return error{std::string(text::event_loop_closed)};
  // The work holds the record by shared pointer, so the record lives until the work runs even if
  // the window was unregistered meanwhile.
  return app->post([record = window.record(), work = std::move(work)] {
    if (record->native) work(*record);
  });
}

}  // namespace

status app_window::evaluate_script(std::string script) const {
  return post_to_window(*this, [script = std::move(script)](window_record& r) { r.native->evaluate_script(script); });
}

status app_window::evaluate_script_in_page(std::string script, std::uint64_t page_load) const {
  return post_to_window(*this, [script = std::move(script), page_load](window_record& r) {
    // page_load is renumbered on each page change, so a script meant for an earlier load is
    // dropped.
    if (r.page_load == page_load) r.native->evaluate_script(script);
  });
}

std::optional<app_window> find_window_by_label(const app_handle& app, std::string_view label) {
  return app.core()->find_window(label);
}

std::vector<std::string> all_window_labels(const app_handle& app) { return app.core()->window_labels(); }

status restore_window(const app_window& window) {
  return post_to_window(window, [](window_record& r) { r.native->restore(); });
}

status focus_window(const app_window& window) {
  return post_to_window(window, [](window_record& r) { r.native->focus(); });
}

status request_window_close(const app_window& window) {
  auto app = window.record()->app.lock();
  if (!app) return error{std::string(text::event_loop_closed)};
  // The work holds the application only weakly, so a queued request does not keep it alive; the
  // close request is raised only if it still exists when the loop gets there.
  return app->post([record = window.record(), weak = std::weak_ptr<application>(app)] {
    auto owner = weak.lock();
    if (owner && record->native) owner->raise_close_request(*record);
  });
}

}  // namespace zs
