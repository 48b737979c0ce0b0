// What a platform backend provides to the application core, and what the core
// offers back. Only backends include platform headers; everything above this
// interface stays the same on every platform.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/app/native_window.hpp"
#include "window_shell/core/app/shell_names.hpp"
#include "window_shell/core/app/status.hpp"
#include "window_shell/core/app/system_facts.hpp"
#include "window_shell/core/app/system_folders.hpp"
#include "window_shell/core/app/window_event.hpp"
#include "window_shell/core/base/random_source.hpp"
#include "window_shell/core/base/result.hpp"

namespace zs {

struct window_settings;

struct window_record;
class app_window;
struct page_command_answer;
class message_dialog_facility;
class file_dialog_facility;
class url_opener;
class path_opener;

// RGBA pixels, rows top to bottom; the bytes are not owned.
struct icon_view {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  const std::uint8_t* rgba = nullptr;
};

// Everything the backend needs to create one window and its web view.
struct window_spec {
  const zs::window_settings* settings = nullptr;
  std::string label;
  std::string first_address;                 // resolved against the origin
  std::vector<std::string> startup_scripts;  // in installation order
  // Installed in the shell's own script world, which alone may post to the
  // page transport.
  std::vector<std::string> shell_world_scripts;
  std::string page_call_key;
  native_window* parent = nullptr;  // the owner window, when any
  // The web view of the page that asked for this window (a popup): the new
  // web view is made related to it (window.opener, one web process), and the
  // web engine loads the first address itself.
  native_window* related = nullptr;
  icon_view icon;
};

// A page asked for a new window: window.open, or a link or form aimed at one.
struct page_window_request {
  std::string address;  // as the engine has it; empty for window.open() with none
};

// An answer of the program's own scheme.
struct scheme_response {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// Implemented by the application core; the backend calls it on the loop thread.
class backend_host {
 public:
  virtual ~backend_host() = default;
  // The user or the window manager asked to close: the core asks the handlers
  // and destroys the window unless one vetoed.
  virtual void native_close_requested(window_record& window) = 0;
  virtual void native_destroyed(window_record& window) = 0;
  virtual void native_event(window_record& window, window_event event) = 0;
  // A new document took the web view's top frame (WEBKIT_LOAD_COMMITTED on
  // GTK), or the page's web process ended: the page that was there is gone.
  virtual void native_page_changed(window_record& window) { (void)window; }
  // A request of a web view for an address on the program's own origin.
  // requester is the address the web view was opened on.
  virtual scheme_response serve_scheme(const std::string& address, const std::string& requester) = 0;
  // A call of the web view's page, as its page channel (core/bridge) admitted
  // and read it; reply may be called once, from any thread.
  virtual void page_message(window_record& webview, nlohmann::json request,
                            std::function<void(page_command_answer)> reply) = 0;
  // The window made for the request, related to the opener's web view, or
  // null when none was made (the address went to the system's default
  // program, or was refused with a line on the opener's console).
  virtual native_window* page_window_requested(window_record& opener, const page_window_request& request) {
    (void)opener, (void)request;
    return nullptr;
  }
};

struct backend_options {
  std::string identifier;       // names the data folder of the web views
  bool ephemeral_data = false;  // keep no web data at all (tests)
  // The shell configuration's; the application fills them in when it is built.
  shell_names names;
  std::string ready_web_view_after;  // shell_config::ready_web_view_after
};

class backend {
 public:
  virtual ~backend() = default;
  // The program's own origin, e.g. "<scheme>://localhost" or
  // "http://<scheme>.localhost"; known once init has run.
  virtual const std::string& origin() const = 0;
  // Creates the event loop (bound to the calling thread) and the web context.
  virtual status init(backend_host& host, const backend_options& options) = 0;
  // Runs the loop on the calling thread; on_started runs first, before any
  // other event. Returns when quit() has been called.
  virtual void run(std::function<void()> on_started) = 0;
  virtual void quit() = 0;
  // Any thread. False once the loop has ended.
  virtual bool post(std::function<void()> work) = 0;
  virtual bool on_loop_thread() const = 0;
  // Loop thread only.
  virtual result<std::unique_ptr<native_window>> create_window(window_record& record, const window_spec& spec) = 0;
  // Settings read and kept that this backend cannot apply (named by field).
  virtual std::vector<std::string> unapplied_settings(const zs::window_settings& settings) const = 0;
  // The system's folders for the path plug-in; none on a backend that has no
  // way to ask the system (the plug-in then says so to the page).
  virtual std::shared_ptr<const system_folders> folders() const { return nullptr; }
  // What the system says about itself, for the os plug-in; none on a backend
  // that has no way to ask (the plug-in then says so to the page).
  virtual std::shared_ptr<const system_facts> facts() const { return nullptr; }
  // The system's cryptographic generator, which the page-call key is drawn
  // from; any thread may use it.
  virtual random_source& random() const = 0;
  // The platform's dialogs and openers for the dialog and opener plug-ins,
  // made when a plug-in is initialised; none on a backend without them (the
  // plug-in then answers that the facility is not there).
  virtual std::shared_ptr<message_dialog_facility> make_message_dialogs(app_handle app,
                                                                        std::string default_title) const {
    (void)app, (void)default_title;
    return nullptr;
  }
  virtual std::shared_ptr<file_dialog_facility> make_file_dialogs(app_handle app) const {
    (void)app;
    return nullptr;
  }
  virtual std::shared_ptr<url_opener> make_url_opener() const { return nullptr; }
  virtual std::shared_ptr<path_opener> make_path_opener() const { return nullptr; }
};

}  // namespace zs
