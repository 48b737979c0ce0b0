/*
 * Stands in for message dialogs in tests and holds each one until the test answers it.
 * show_message_dialog counts the request at once and posts a hand-off. The dialog joins the shown
 * list only when the test runs the loop, and answer then runs its callback on a fresh thread. One
 * mutex guards the count and the list, and a condition variable wakes waiters when the count
 * grows. Entries are shared pointers, so the posted work and the list hold the same entry.
 */
#include "window_shell/testing/scripted_dialog.hpp"

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "window_shell/core/app/shell_config.hpp"

namespace zs::testing {

scripted_dialog_facility::scripted_dialog_facility(app_handle app)
    : message_dialog_facility(app.config().default_dialog_title), app_(std::move(app)) {}

void scripted_dialog_facility::show_message_dialog(dialog_request request, dialog_callback callback) {
  auto handed = std::make_shared<entry>();
  handed->request = std::move(request);
  handed->callback = std::move(callback);
  handed->caller = std::this_thread::get_id();
  // Counted before the hand-off so that a test waiting for it can then run the loop.
  auto posted = app_.post([this, handed] {
    std::lock_guard lock(mutex_);
    shown_.push_back(handed);
  });
  {
    std::lock_guard lock(mutex_);
    // The count is raised under the lock, and waiters are notified only after the lock is
    // released.
    ++requests_;
  }
  handed_in_.notify_all();
  // When the loop refuses the work, the callback is dropped and the entry never reaches the shown
  // list.
  if (!posted.ok()) handed->callback = nullptr;
}

bool scripted_dialog_facility::wait_for_requests(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  // The predicate covers spurious wake-ups. On timeout it returns the predicate's value at that
  // moment.
  return handed_in_.wait_for(lock, limit, [&] { return requests_ >= count; });
}

std::size_t scripted_dialog_facility::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t scripted_dialog_facility::shown() const {
  std::lock_guard lock(mutex_);
  return shown_.size();
}

dialog_request scripted_dialog_facility::request(std::size_t index) const {
  std::lock_guard lock(mutex_);
  // at() throws std::out_of_range for an index that has not been shown yet.
  return shown_.at(index)->request;
}

std::thread::id scripted_dialog_facility::caller(std::size_t index) const {
  std::lock_guard lock(mutex_);
  return shown_.at(index)->caller;
}

bool scripted_dialog_facility::answered(std::size_t index) const {
  std::lock_guard lock(mutex_);
  return shown_.at(index)->answered;
}

scripted_dialog_facility::outcome scripted_dialog_facility::answer(std::size_t index, button_answer pressed) {
  dialog_callback callback;
  std::string ok_label;
  {
    std::lock_guard lock(mutex_);
    auto& shown = *shown_.at(index);
    // The flag is set under the lock, so a second answer throws even when it comes from another
    // thread.
    if (shown.answered) throw std::logic_error("this dialog has already been answered");
    shown.answered = true;
    callback = std::move(shown.callback);
    shown.callback = nullptr;
    // The OK label is taken while the request is still read under the lock.
    ok_label = ok_label_of(shown.request.buttons);
  }
  outcome result;
  // Capturing by reference holds because join waits for the thread before the locals go out of
  // scope.
  std::thread answer_thread([&] {
    result.thread = std::this_thread::get_id();
    try {
      if (callback) callback(dialog_answer_from(pressed, ok_label));
    } catch (const std::exception& failure) {
      result.failure = failure.what();
      std::fprintf(stderr, "dialog answer thread failed: %s\n", failure.what());
    }
    // The callback is released on the answer thread, so whatever it holds is destroyed there
    // before join returns.
    callback = nullptr;
  });
  answer_thread.join();
  return result;
}

}  // namespace zs::testing
