#include "window_shell/core/dialog/message_dialog.hpp"

namespace zs {

std::string ok_label_of(const dialog_buttons& buttons) {
  switch (buttons.which) {
    case dialog_buttons::kind::ok_custom:
    case dialog_buttons::kind::ok_cancel_custom:
      return buttons.ok_label;
    default:
      return {};
  }
}

bool dialog_answer_from(const button_answer& answer, std::string_view ok_label) {
  switch (answer.pressed) {
    case button_answer::kind::yes:
    case button_answer::kind::ok:
      return true;
    case button_answer::kind::custom:
      return answer.label == ok_label;
    case button_answer::kind::no:
    case button_answer::kind::cancel:
      return false;
  }
  return false;
}

}  // namespace zs
