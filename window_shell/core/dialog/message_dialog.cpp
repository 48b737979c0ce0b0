/*
 * Gives the label a custom answer must match to count as OK; only the two custom-OK button kinds
 * carry one.
 */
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

}  // namespace zs
