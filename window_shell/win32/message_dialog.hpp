// The message-dialog facility on Windows: a task dialog, shown without an
// owner on a thread of its own, its answer handed to the caller's callback on
// the facility's answer thread (core/dialog/answer_thread.hpp).
#pragma once
#include <windows.h>

#include <commctrl.h>

#include <array>
#include <memory>
#include <string>

#include "window_shell/core/dialog/message_dialog.hpp"

namespace zs::win32 {

// Button ids of the labelled buttons. The cancel-like button takes IDCANCEL,
// the id the dialog reports for Esc, Alt+F4 and the close box, so every way of
// saying no ends alike whichever build of the common controls draws the
// dialog. The buttons without labels are the dialog's common ones.
inline constexpr int ok_button_id = 100;
inline constexpr int cancel_button_id = IDCANCEL;

// The task dialog's configuration for one request, with the UTF-16 texts it
// points at. It points into itself, so it neither copies nor moves.
class task_dialog_setup {
 public:
  explicit task_dialog_setup(const dialog_request& request);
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
button_answer show_task_dialog(const dialog_request& request);

// The facility: show_message_dialog returns at once; a dialog thread shows the
// dialog and the answer thread calls the callback once with the answer rule's
// result; a callback that fails is reported on the standard error and ends
// nothing else. If a thread cannot be started, the callback is released
// without being called. The request's owner is not used: no window of ours exists on
// this platform yet.
std::shared_ptr<message_dialog_facility> make_task_dialog_facility(std::string default_title);

}  // namespace zs::win32
