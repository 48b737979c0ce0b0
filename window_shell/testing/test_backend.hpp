// An in-process backend whose event loop a test drives by hand: windows
// without pixels, scripted close requests, requests to the program's own
// scheme and page messages made directly, through the same page channel as a
// real web view's. Deterministic: nothing runs unless the test runs the loop.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "window_shell/core/app/backend.hpp"
#include "window_shell/core/app/page_command.hpp"
#include "window_shell/core/window_settings/window_settings.hpp"

namespace zs {
class page_channel;
}

namespace zs::testing {

// What a window would show; kept after destruction for inspection.
struct test_window_state {
  std::string label;
  zs::window_settings settings;
  std::string address;  // the first page
  std::vector<std::string> startup_scripts;
  std::vector<std::string> shell_world_scripts;
  std::string parent_label;
  std::string related_label;  // the opener of a popup
  bool page_popup = false;
  std::vector<std::string> console_lines;
  icon_view icon;
  bool minimized = false;
  bool focused = false;
  bool destroyed = false;
  int restore_count = 0;
  int focus_count = 0;
  double zoom = 1.0;  // the web view's page zoom
  // The token the page shown now opened its channel with: a page load's own
  // (32 hex digits), drawn afresh at each new page.
  std::string load_token;
  std::vector<std::string> evaluated_scripts;
};

class test_backend final : public backend {
 public:
  // origin: "zolvi://localhost" or "http://zolvi.localhost" (both must work).
  explicit test_backend(std::string origin = "zolvi://localhost");
  ~test_backend() override;

  const std::string& origin() const override { return origin_; }
  status init(backend_host& host, const backend_options& options) override;
  // Runs on_started and returns: the loop then advances only through run_pending().
  void run(std::function<void()> on_started) override;
  void quit() override;
  bool post(std::function<void()> work) override;
  bool on_loop_thread() const override;
  result<std::unique_ptr<native_window>> create_window(window_record& record, const window_spec& spec) override;
  std::vector<std::string> unapplied_settings(const zs::window_settings& settings) const override;
  // The folders a test hands the path plug-in; none unless given.
  std::shared_ptr<const system_folders> folders() const override { return given_folders; }
  std::shared_ptr<const system_folders> given_folders;
  // The system's facts a test hands the os plug-in; none unless given.
  std::shared_ptr<const system_facts> facts() const override { return given_facts; }
  std::shared_ptr<const system_facts> given_facts;
  // The generator a test hands the application (one that fails, or counts);
  // unless given, std::random_device, which is good enough for a test's keys.
  random_source& random() const override { return given_random ? *given_random : own_random_; }
  random_source* given_random = nullptr;
  // The file dialogs a test hands the application (downloads ask through
  // them); none unless given.
  std::shared_ptr<file_dialog_facility> make_file_dialogs(app_handle) const override { return given_file_dialogs; }
  std::shared_ptr<file_dialog_facility> given_file_dialogs;
  // False: the windows made from now on carry out none of the window and
  // web-view commands, as on a backend that does not override them.
  bool carries_out_commands = true;

  // Runs queued work, including work queued meanwhile, until none is left or
  // the loop has ended. Returns how many items ran.
  std::size_t run_pending();
  bool ended() const;

  // A close request as the window manager would raise it (the close button).
  // False when no such window exists.
  bool user_close(const std::string& label);
  // The user minimises the window.
  void minimize(const std::string& label);

  // A request of the window's web view on the program's own origin.
  scheme_response fetch(const std::string& label, const std::string& address);
  // A call of the window's page, as its channel hands on a call whose key
  // and token it took (values no JSON text holds, NaN and the infinities,
  // arrive as they are). The reply is kept in replies() in the order answers
  // arrive.
  void page_post(const std::string& label, nlohmann::json request);
  // A message text of the window's page exactly as given: what a page could
  // send if it reached the message handler itself.
  void page_send(const std::string& label, std::string_view text);
  // A new page in the window: another address (a link, a redirect), or the
  // same one again (a reload, a page brought back after its process ended).
  void navigate(const std::string& label, const std::string& address);
  // The window's page asks for a new window (window.open, a link aimed at a
  // new window): the label of the popup made, or "" when none was.
  std::string page_open(const std::string& label, const std::string& address);
  std::vector<std::pair<std::string, page_command_answer>> replies() const;
  // The same replies as the texts the page receives.
  std::vector<std::pair<std::string, std::string>> reply_texts() const;
  // Waits until `count` answers have arrived in all (answers of tasks come
  // from other threads), or until `limit` has passed. False on timeout.
  bool wait_for_replies(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

  // Every window ever created, by label (the latest of a label).
  const test_window_state* window(const std::string& label) const;
  std::vector<std::string> live_labels() const;

 private:
  struct device_random final : random_source {
    bool fill(std::span<unsigned char> bytes) override;
  };
  mutable device_random own_random_;
  friend class test_native_window;
  void take_focus(const std::string& label);
  std::string next_load_token();
  page_channel* channel_of(const std::string& label);
  std::function<void(std::string)> keep_reply(const std::string& label);
  std::string origin_;
  backend_host* host_ = nullptr;
  std::thread::id loop_thread_;
  mutable std::mutex mutex_;
  mutable std::condition_variable replied_;
  std::deque<std::function<void()>> queue_;
  bool ended_ = false;
  std::map<std::string, std::shared_ptr<test_window_state>> windows_;
  std::map<std::string, window_record*> records_;
  std::vector<std::pair<std::string, page_command_answer>> replies_;
  std::vector<std::pair<std::string, std::string>> reply_texts_;
  std::uint64_t load_tokens_drawn_ = 0;
};

}  // namespace zs::testing
