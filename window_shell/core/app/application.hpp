// The application: built from the builder and the shell configuration, run on a backend.
// Backends and the command bridge talk to it; launcher code uses the handles.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window_shell/core/app/app_builder.hpp"
#include "window_shell/core/app/backend.hpp"
#include "window_shell/core/app/state_store.hpp"
#include "window_shell/core/app/window_record.hpp"

namespace zs {

struct shell_config;
struct window_settings;
class window_page_rules;

// Builds the application (the page-call key drawn from the backend's
// generator, then the shell's built-in plug-ins and the list in order, each
// with its entry of the configuration's plug-in settings; the first failure
// ends the build and is returned), runs the event loop on the calling
// thread and, once it has started, builds the configuration's windows whose
// `create` is true, runs prepare_assets and then the set-up hook, once. A
// failure there writes text::setup_failed, ": " and the error to the standard
// error and gives 101. Otherwise gives 0 once the last window is destroyed.
result<int> run_application(app_builder builder, shell_config config, backend& platform);

class application final : public backend_host, public std::enable_shared_from_this<application> {
 public:
  // Step by step, for a loop that a test drives by hand: build, then call
  // start() from inside the loop's on_started.
  static result<std::shared_ptr<application>> build(app_builder builder, shell_config config, backend& platform,
                                                    backend_options options);
  ~application() override;

  // The start-up steps; on failure the loop is asked to end with 101.
  void start();
  // 0 until the loop ends; 101 after a start-up failure.
  int exit_code() const { return exit_code_; }

  app_handle handle() { return app_handle(shared_from_this()); }
  state_store& state() { return state_; }
  status post(std::function<void()> work);
  bool on_loop_thread() const;
  const std::string& origin() const;
  const std::string& page_call_key() const { return page_call_key_; }
  const shell_config& config() const { return *config_; }
  backend& platform() { return platform_; }

  std::optional<app_window> find_window(std::string_view label) const;
  std::vector<std::string> window_labels() const;
  // Label rule and uniqueness are checked and the label registered in one
  // step; the native window is created at once on the loop thread, else the
  // creation is posted.
  result<app_window> build_window(const zs::window_settings& settings);
  // Delivers a close request to every handler and destroys the window unless
  // one vetoed. Loop thread only.
  void raise_close_request(window_record& window);

  // Plug-ins by registered name, built-ins first.
  plugin* find_plugin(std::string_view name) const;
  const page_command_handler& page_commands() const { return page_commands_; }

  // backend_host
  void native_close_requested(window_record& window) override;
  void native_destroyed(window_record& window) override;
  void native_event(window_record& window, window_event event) override;
  void native_page_changed(window_record& window) override;
  scheme_response serve_scheme(const std::string& address, const std::string& requester) override;
  void page_message(window_record& webview, nlohmann::json request,
                    std::function<void(page_command_answer)> reply) override;
  // Loop thread (window_shell/core/app/page_popups.cpp).
  native_window* page_window_requested(window_record& opener, const page_window_request& request) override;

 private:
  application(app_builder builder, std::unique_ptr<shell_config> config, backend& platform, std::string page_call_key);
  status create_native(const std::shared_ptr<window_record>& record, const zs::window_settings& settings,
                       native_window* related = nullptr);
  result<std::shared_ptr<window_record>> build_popup(window_record& opener, const std::string& address);
  void open_for_page(window_record& opener, const std::string& address);
  void deliver(window_record& window, window_event& event);

  backend& platform_;
  std::unique_ptr<shell_config> config_;
  std::string page_call_key_;
  std::vector<std::unique_ptr<plugin>> plugins_;  // built-ins first
  std::vector<window_event_handler> window_event_handlers_;
  setup_hook setup_;
  page_command_handler page_commands_;
  page_message_router page_messages_;
  std::shared_ptr<const page_script_source> page_scripts_;
  state_store state_;
  mutable std::mutex registry_mutex_;
  std::map<std::string, std::shared_ptr<window_record>, std::less<>> registry_;
  // The last page load drawn (window_record::page_load).
  std::atomic<std::uint64_t> last_page_load_{0};
  std::unique_ptr<window_page_rules> page_rules_;  // made at the first popup
  std::size_t popups_made_ = 0;
  bool started_ = false;
  int exit_code_ = 0;
};

}  // namespace zs
