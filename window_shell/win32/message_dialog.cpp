/*
 * Shows message dialogs on Windows with TaskDialogIndirect. task_dialog_setup builds a
 * TASKDIALOGCONFIG for one request, holding the texts and labelled buttons it points at, and maps
 * the pressed button id back to a button_answer. The facility starts a detached thread for each
 * request; that thread runs show_task_dialog and passes the answer, reduced to a bool, to the
 * answer thread for the callback.
 */
#include "window_shell/win32/message_dialog.hpp"

#include <memory>
#include <system_error>
#include <thread>

#include "window_shell/core/dialog/answer_thread.hpp"
#include "window_shell/win32/utf16.hpp"

namespace zs::win32 {
namespace {

// Info and any value not listed get the information icon.
PCWSTR main_icon(dialog_kind kind) {
  switch (kind) {
    case dialog_kind::warning:
      return TD_WARNING_ICON;
    case dialog_kind::error:
      return TD_ERROR_ICON;
    case dialog_kind::info:
      break;
  }
  return TD_INFORMATION_ICON;
}

// The custom kinds get no common buttons, so only the labelled buttons that the setup adds appear.
TASKDIALOG_COMMON_BUTTON_FLAGS common_buttons(dialog_buttons::kind which) {
  using k = dialog_buttons::kind;
  switch (which) {
    case k::ok:
      return TDCBF_OK_BUTTON;
    case k::ok_cancel:
      return TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON;
    case k::yes_no:
      return TDCBF_YES_BUTTON | TDCBF_NO_BUTTON;
    case k::yes_no_cancel:
      return TDCBF_YES_BUTTON | TDCBF_NO_BUTTON | TDCBF_CANCEL_BUTTON;
    case k::ok_custom:
    case k::ok_cancel_custom:
      break;
  }
  return 0;
}

class task_dialog_facility final : public message_dialog_facility {
 public:
  explicit task_dialog_facility(std::string default_title) : message_dialog_facility(std::move(default_title)) {}

  // The task dialog waits for the user on a thread of its own; its answer
  // goes to the facility's answer thread, where a callback that fails ends
  // only its own work.
  void show_message_dialog(dialog_request request, dialog_callback callback) override {
    // If the thread cannot start, std::system_error is caught and the lambda is destroyed along
    // with the request and the callback, which is never called.
    try {
      std::thread([request = std::move(request), callback = std::move(callback), answers = answers_]() mutable {
        // The button answer is reduced to one bool using the request's ok label; the result of
        // deliver is discarded.
        const bool answer = dialog_answer_from(show_task_dialog(request), ok_label_of(request.buttons));
        (void)answers.deliver([callback = std::move(callback), answer] { callback(answer); });
      }).detach();
    } catch (const std::system_error&) {
    }
  }

 private:
  answer_thread answers_;
};

}  // namespace

task_dialog_setup::task_dialog_setup(const dialog_request& request)
    : ok_label_(ok_label_of(request.buttons)),
      title_(to_wide(request.title)),
      message_(to_wide(request.message)),
      ok_text_(to_wide(request.buttons.ok_label)),
      cancel_text_(to_wide(request.buttons.cancel_label)) {
  // Counts the labelled buttons. ok_custom gives one (id 100). ok_cancel_custom gives two, the ok
  // button first and then the cancel button with IDCANCEL. Other kinds give none.
  UINT labelled = 0;
  if (request.buttons.which == dialog_buttons::kind::ok_custom ||
      request.buttons.which == dialog_buttons::kind::ok_cancel_custom) {
    buttons_[labelled++] = TASKDIALOG_BUTTON{ok_button_id, ok_text_.c_str()};
  }
  if (request.buttons.which == dialog_buttons::kind::ok_cancel_custom) {
    buttons_[labelled++] = TASKDIALOG_BUTTON{cancel_button_id, cancel_text_.c_str()};
  }

  config_.cbSize = sizeof config_;
  config_.hwndParent = nullptr;
  // TDF_ALLOW_DIALOG_CANCELLATION lets Esc and the close box end the dialog even when it has no
  // cancel button; the dialog then reports IDCANCEL, which answer_for reads as cancel.
  config_.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_SIZE_TO_CONTENT;
  config_.dwCommonButtons = common_buttons(request.buttons.which);
  config_.pszWindowTitle = title_.c_str();
  config_.pszMainIcon = main_icon(request.kind);
  config_.pszContent = message_.c_str();
  config_.cButtons = labelled;
  config_.pButtons = labelled ? buttons_.data() : nullptr;
  // nDefaultButton stays 0: the dialog then makes the first button the default.
}

button_answer task_dialog_setup::answer_for(HRESULT result, int pressed) const {
  if (FAILED(result)) return {button_answer::kind::cancel, {}};
  switch (pressed) {
    // The labelled ok button answers custom with the request's ok label. IDCANCEL, whether it
    // comes from the common or the labelled cancel button, falls to the default case.
    case ok_button_id:
      return {button_answer::kind::custom, ok_label_};
    case IDOK:
      return {button_answer::kind::ok, {}};
    case IDYES:
      return {button_answer::kind::yes, {}};
    case IDNO:
      return {button_answer::kind::no, {}};
    default:
      return {button_answer::kind::cancel, {}};
  }
}

button_answer show_task_dialog(const dialog_request& request) {
  // The setup must outlive TaskDialogIndirect, because the config points at its strings and
  // buttons.
  const task_dialog_setup setup(request);
  int pressed = 0;
  const HRESULT result = TaskDialogIndirect(&setup.config(), &pressed, nullptr, nullptr);
  return setup.answer_for(result, pressed);
}

std::shared_ptr<message_dialog_facility> make_task_dialog_facility(std::string default_title) {
  return std::make_shared<task_dialog_facility>(std::move(default_title));
}

}  // namespace zs::win32
