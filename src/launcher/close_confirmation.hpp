// The question before a window other than main closes: the window-event
// handler, the confirmation task and what the answer does.
#pragma once
#include <memory>
#include <string_view>

#include "src/launcher/close_flag.hpp"
#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/app/window_event.hpp"

namespace zolvi {

// The window-event handler: acts on close requests only.
void handle_window_event(const zs::app_window& window, zs::window_event& event);

// The confirmation task and the answer callback it leaves with the dialog facility.
void confirm_window_close(zs::app_handle app, zs::app_window window, std::shared_ptr<close_confirmed> flag);
void apply_close_answer(bool answer, const zs::app_window& window, const std::shared_ptr<close_confirmed>& flag);

inline constexpr std::string_view close_question = "确认关闭窗口";
inline constexpr std::string_view close_title = "提示信息";
inline constexpr std::string_view close_ok = "确认";
inline constexpr std::string_view close_cancel = "取消";

}  // namespace zolvi
