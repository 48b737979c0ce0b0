// The message-dialog facility as the rest of the program sees it: showing a
// dialog returns at once; the answer reaches a callback once, on a thread of
// the facility's own, as a bool that is true only by the answer rule below.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/dialog/answer_rule.hpp"

namespace zs {

enum class dialog_kind { info, warning, error };

struct dialog_buttons {
  enum class kind { ok, ok_cancel, yes_no, ok_custom, ok_cancel_custom, yes_no_cancel };
  kind which = kind::ok;
  std::string ok_label;      // the custom kinds only
  std::string cancel_label;  // ok_cancel_custom only
};

struct dialog_request {
  std::string message;
  std::string title;
  dialog_buttons buttons;
  dialog_kind kind = dialog_kind::info;
  std::optional<app_window> owner;
};

// The label a custom answer must carry to count as OK ("" when the buttons
// have no custom OK label).
std::string ok_label_of(const dialog_buttons& buttons);

using dialog_callback = std::function<void(bool answer)>;

class message_dialog_facility {
 public:
  virtual ~message_dialog_facility() = default;

  // A request with the facility's defaults: the application's name as the
  // title, one OK button, the information kind, no owner.
  dialog_request new_message_dialog(std::string message) const {
    dialog_request request;
    request.message = std::move(message);
    request.title = default_title_;
    return request;
  }

  // Returns at once. The callback runs at most once, on a thread that is
  // neither the caller's nor the event loop's; when the dialog cannot be
  // handed to the event loop, the callback is released without being called.
  virtual void show_message_dialog(dialog_request request, dialog_callback callback) = 0;

 protected:
  explicit message_dialog_facility(std::string default_title) : default_title_(std::move(default_title)) {}

 private:
  std::string default_title_;
};

}  // namespace zs
