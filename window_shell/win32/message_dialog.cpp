#include "window_shell/win32/message_dialog.hpp"

#include <future>
#include <memory>
#include <system_error>
#include <thread>

#include "window_shell/win32/utf16.hpp"

namespace zs::win32 {

task_dialog_setup::task_dialog_setup(const message_dialog_request& request)
    : ok_label_(request.ok_label),
      title_(to_wide(request.title)),
      message_(to_wide(request.message)),
      ok_text_(to_wide(request.ok_label)),
      cancel_text_(to_wide(request.cancel_label)) {
  buttons_[0] = TASKDIALOG_BUTTON{ok_button_id, ok_text_.c_str()};
  buttons_[1] = TASKDIALOG_BUTTON{cancel_button_id, cancel_text_.c_str()};

  config_.cbSize = sizeof config_;
  config_.hwndParent = nullptr;
  config_.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_SIZE_TO_CONTENT;
  config_.dwCommonButtons = 0;
  config_.pszWindowTitle = title_.c_str();
  config_.pszMainIcon = TD_INFORMATION_ICON;
  config_.pszContent = message_.c_str();
  config_.cButtons = static_cast<UINT>(buttons_.size());
  config_.pButtons = buttons_.data();
  // nDefaultButton stays 0: the dialog then makes the first button the default.
}

button_answer task_dialog_setup::answer_for(HRESULT result, int pressed) const {
  if (FAILED(result)) return {button_answer::kind::cancel, {}};
  if (pressed == ok_button_id) return {button_answer::kind::custom, ok_label_};
  return {button_answer::kind::cancel, {}};
}

button_answer show_task_dialog(const message_dialog_request& request) {
  const task_dialog_setup setup(request);
  int pressed = 0;
  const HRESULT result = TaskDialogIndirect(&setup.config(), &pressed, nullptr, nullptr);
  return setup.answer_for(result, pressed);
}

void show_message_dialog(message_dialog_request request, std::function<void(bool)> callback) {
  auto outcome = std::make_shared<std::promise<button_answer>>();
  std::future<button_answer> answer = outcome->get_future();
  const std::string ok_label = request.ok_label;
  try {
    std::thread([outcome, request = std::move(request)] {
      outcome->set_value(show_task_dialog(request));
    }).detach();
  } catch (const std::system_error&) {
    return;
  }
  try {
    std::thread([answer = std::move(answer), ok_label, callback = std::move(callback)]() mutable {
      callback(dialog_answer_from(answer.get(), ok_label));
    }).detach();
  } catch (const std::system_error&) {
  }
}

}  // namespace zs::win32
