/*
 * Keeps each file-dialog request with its callback until a test answers it by index. The mutex
 * covers the list, and callbacks run outside it on the caller's thread.
 */
#include "window_shell/testing/scripted_file_dialog.hpp"

#include <stdexcept>
#include <utility>

namespace zs::testing {

void scripted_file_dialogs::show_file_dialog(file_dialog_request request, file_dialog_callback callback) {
  std::lock_guard lock(mutex_);
  entries_.push_back({std::move(request), std::move(callback)});
}

std::size_t scripted_file_dialogs::shown() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

file_dialog_request scripted_file_dialogs::request(std::size_t index) const {
  std::lock_guard lock(mutex_);
  return entries_.at(index).request;
}

void scripted_file_dialogs::answer(std::size_t index, file_dialog_outcome outcome) {
  file_dialog_callback callback;
  {
    std::lock_guard lock(mutex_);
    // The exchange leaves a null callback behind, so a second answer on the same index throws.
    callback = std::exchange(entries_.at(index).callback, nullptr);
  }
  if (!callback) throw std::logic_error("the dialog was answered already");
  // Called outside the lock, so the callback can show another dialog without a deadlock.
  callback(std::move(outcome));
}

}  // namespace zs::testing
