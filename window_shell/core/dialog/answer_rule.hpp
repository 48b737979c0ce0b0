// The dialog facility's answer rule, shared by every platform's facility:
// what the dialog said, and the bool the caller's callback receives.
#pragma once
#include <string>
#include <string_view>

namespace zs {

// The dialog's raw outcome, before the answer rule.
struct button_answer {
  enum class kind { yes, no, ok, cancel, custom };
  kind pressed = kind::cancel;
  std::string label;  // custom only
};

// Yes and OK give true; a custom answer gives true exactly when its label
// equals the request's OK label; no and cancel give false.
inline bool dialog_answer_from(const button_answer& answer, std::string_view ok_label) {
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
