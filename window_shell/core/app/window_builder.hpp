// Building a window with its web view: from a finished window_settings
// record, or step by step with the shell's defaults (the launcher's
// open_window).
#pragma once
#include <memory>
#include <string>

#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/base/result.hpp"

namespace zs {

struct window_settings;

class window_builder {
 public:
  window_builder(app_handle app, const zs::window_settings& settings);
  window_builder(window_builder&&) noexcept;
  window_builder& operator=(window_builder&&) noexcept;
  ~window_builder();

  zs::window_settings& settings();
  const app_handle& app() const;

 private:
  struct state;
  std::unique_ptr<state> s_;
};

// Every setting at the shell's defaults; the address is a path of the
// program's own front end, resolved against its origin when built.
window_builder new_window_builder(const app_handle& app, std::string label, std::string application_path);
void set_window_title(window_builder& builder, std::string title);
void set_initial_size(window_builder& builder, double width, double height);
void set_developer_tools(window_builder& builder, bool enabled);

// Checks the label (rule, free), the parent and the address, registers the
// window under its label in one step with the check, and creates the native
// window on the event loop: at once when called there, else posted (the
// handle is returned as soon as the request is taken). Errors: the label
// rule, text::label_taken, text::window_not_found for a parent, an address
// that does not resolve, text::event_loop_closed. A failure builds nothing.
result<app_window> build_window(window_builder builder);
result<app_window> build_window_from_settings(const app_handle& app, const zs::window_settings& settings);

}  // namespace zs
