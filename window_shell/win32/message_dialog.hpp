// The message-dialog facility on Windows: a task dialog with two buttons of
// its own, shown without an owner on a thread of its own, its answer handed to
// the caller's callback on another thread of its own.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "window_shell/core/dialog/answer_rule.hpp"

namespace zs::win32 {

// An information message with an OK-like and a cancel-like button of its own.
// Texts are UTF-8.
struct message_dialog_request {
  std::string title;
  std::string message;
  std::string ok_label;
  std::string cancel_label;
};

// The answer rule is the one every platform's facility applies.
using zs::button_answer;
using zs::dialog_answer_from;

// Button ids. The cancel-like button takes IDCANCEL, the id the dialog reports
// for Esc, Alt+F4 and the close box, so every way of saying no ends alike
// whichever build of the common controls draws the dialog.
inline constexpr int ok_button_id = 100;
inline constexpr int cancel_button_id = IDCANCEL;

// The task dialog's configuration for one request, with the UTF-16 texts it
// points at. It points into itself, so it neither copies nor moves.
class task_dialog_setup {
 public:
  explicit task_dialog_setup(const message_dialog_request& request);
  task_dialog_setup(const task_dialog_setup&) = delete;
  task_dialog_setup& operator=(const task_dialog_setup&) = delete;

  const TASKDIALOGCONFIG& config() const { return config_; }

  // The outcome of TaskDialogIndirect as a button answer; a failed call is cancel.
  button_answer answer_for(HRESULT result, int pressed) const;

 private:
  std::string ok_label_;
  std::wstring title_, message_, ok_text_, cancel_text_;
  std::array<TASKDIALOG_BUTTON, 2> buttons_{};
  TASKDIALOGCONFIG config_{};
};

// Shows the dialog on the calling thread and waits there for the user.
button_answer show_task_dialog(const message_dialog_request& request);

// Returns at once. A dialog thread shows the dialog; an answer thread waits for
// its outcome and calls `callback` once with the answer rule's result. If the
// threads cannot be started, the callback is released without being called.
void show_message_dialog(message_dialog_request request, std::function<void(bool)> callback);

}  // namespace zs::win32
