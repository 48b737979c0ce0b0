// Handles to the application and to its windows. Both are cheap counted
// copies that may be used from any thread. A window handle may outlive its
// window: requests through it then find no window.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window_shell/core/app/state_store.hpp"
#include "window_shell/core/app/status.hpp"

namespace zs {

class application;
struct shell_config;
struct window_record;
class app_window;

class app_handle {
 public:
  app_handle() = default;
  explicit app_handle(std::shared_ptr<application> app) : app_(std::move(app)) {}

  bool valid() const { return app_ != nullptr; }

  // The typed state store (first registration wins; values live as long as
  // the application).
  state_store& state() const;
  template <typename T>
  bool register_state(std::shared_ptr<T> value) const {
    return state().register_state<T>(std::move(value));
  }
  template <typename T>
  std::shared_ptr<T> get_managed_state() const {
    return state().get_managed_state<T>();
  }

  // Hands work to the event-loop thread, also when called on it. Fails with
  // text::event_loop_closed once the loop has ended.
  status post(std::function<void()> work) const;
  bool on_loop_thread() const;

  // The program's own origin as the backend serves it, e.g. "app://localhost".
  const std::string& origin() const;
  // This run's page-call key (20 characters of Z85 text).
  const std::string& page_call_key() const;
  const shell_config& config() const;

  std::shared_ptr<application> const& core() const { return app_; }

 private:
  std::shared_ptr<application> app_;
};

// A window and its single web view: they bear the same label.
class app_window {
 public:
  app_window() = default;
  explicit app_window(std::shared_ptr<window_record> record) : record_(std::move(record)) {}

  bool valid() const { return record_ != nullptr; }
  const std::string& label() const;
  app_handle app() const;
  // False once the window has been destroyed (or its creation failed).
  bool exists() const;
  // Runs a script in the window's page (host-to-page events). Posted to the
  // event loop; a window that is gone by then drops it.
  status evaluate_script(std::string script) const;
  // The same, for one page load only: when the loop gets to it and the web
  // view shows another page by then (or none), the script is dropped.
  status evaluate_script_in_page(std::string script, std::uint64_t page_load) const;

  std::shared_ptr<window_record> const& record() const { return record_; }

 private:
  std::shared_ptr<window_record> record_;
};

// The window of a label: the registered window with its web view of that
// label, or nothing. Changes nothing; holds the registry lock only to look.
std::optional<app_window> find_window_by_label(const app_handle& app, std::string_view label);

// Labels of every window of the application, in no set order
// (plugin:window|get_all_windows).
std::vector<std::string> all_window_labels(const app_handle& app);

// Posted to the event loop; on it, the window is un-minimised. Fails only when
// the loop no longer takes requests.
status restore_window(const app_window& window);
// Posted behind any earlier request; on the loop, brings the window to the
// front when it is visible, not minimised and not already in front.
status focus_window(const app_window& window);
// Always posted, also from the loop thread. On the loop it raises a close
// request for the window, delivered to every window-event handler like a
// close by the user; a window that no longer exists drops it.
status request_window_close(const app_window& window);

}  // namespace zs
