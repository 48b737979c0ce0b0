// A message-dialog facility for tests on the hand-driven backend: it keeps
// every dialog it is given until the test answers it, so a test decides the
// order in which answers arrive. Like a real facility it hands each dialog to
// the event loop first, and runs each callback on a thread of its own.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/dialog/message_dialog.hpp"

namespace zs::testing {

class scripted_dialog_facility final : public message_dialog_facility {
 public:
  // Titled by default as the configuration says, like the platform's dialogs.
  explicit scripted_dialog_facility(app_handle app);

  // Any thread; returns at once. The dialog counts as shown once the loop
  // has run the hand-off. When the loop takes no more work the request and
  // the callback are released uncalled.
  void show_message_dialog(dialog_request request, dialog_callback callback) override;

  // Waits until `count` dialogs have been handed in, from whatever thread,
  // or until `limit` has passed. False on timeout.
  bool wait_for_requests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
  std::size_t requests() const;

  // Dialogs the loop has shown, in the order it showed them (answered or not).
  std::size_t shown() const;
  dialog_request request(std::size_t index) const;
  // The thread that handed the dialog in.
  std::thread::id caller(std::size_t index) const;
  bool answered(std::size_t index) const;

  // Answers a shown dialog: applies the answer rule, runs the callback on a
  // new thread and returns once that thread has ended. A failure that leaves
  // the callback ends that thread only; its text is returned (and written to
  // the standard error, as a real facility would). The callback is released
  // before this returns.
  struct outcome {
    std::thread::id thread;
    std::optional<std::string> failure;
  };
  outcome answer(std::size_t index, button_answer pressed);

 private:
  struct entry {
    dialog_request request;
    dialog_callback callback;
    std::thread::id caller;
    bool answered = false;
  };
  app_handle app_;
  mutable std::mutex mutex_;
  mutable std::condition_variable handed_in_;
  std::size_t requests_ = 0;
  std::vector<std::shared_ptr<entry>> shown_;
};

// The raw outcomes a test presses.
inline button_answer pressed_custom(std::string label) { return {button_answer::kind::custom, std::move(label)}; }
inline button_answer pressed_cancel() { return {button_answer::kind::cancel, {}}; }

}  // namespace zs::testing
