/*
 * Asks before a window other than main closes. The handler vetoes the close request and spawns a
 * detached task that shows an OK/Cancel dialog. On OK, the answer callback sets the shared
 * close_confirmed flag and sends the close again. The handler then finds the flag true, clears it
 * and lets that close go through. The flag is managed state that both ends fetch from the app.
 */
#include "src/launcher/close_confirmation.hpp"

#include <cstdio>
#include <stdexcept>

#include "src/launcher/print_line.hpp"
#include "window_shell/core/app/task_runtime.hpp"
#include "window_shell/core/app/texts.hpp"
#include "window_shell/core/dialog/message_dialog.hpp"

namespace zolvi {
namespace {

// A failure of the event-loop thread's own work ends the process.
[[noreturn]] void end_process_with(std::string_view text) {
  // _Exit runs no exit handlers and flushes nothing, so both streams are flushed here first.
  std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(101);
}

}  // namespace

void handle_window_event(const zs::app_window& window, zs::window_event& event) {
  if (!std::holds_alternative<zs::close_requested>(event)) return;
  zs::app_handle app = window.app();
  std::shared_ptr<close_confirmed> flag = app.get_managed_state<close_confirmed>();
  if (!flag) end_process_with(zs::text::state_not_managed);
  try {
    auto held = flag->lock();
    // The lock is taken before the label test, so a poisoned lock ends the process even when main
    // closes.
    if (window.label() == "main") return;  // main closes without a question
    // A true flag marks the request sent after OK; clearing it means the next close asks again.
    if (held.value()) {
      held.value() = false;
      return;
    }
    zs::veto_close_request(event);
    print_line("--------- 请求关闭窗口");
    // The dialog waits on the user, so it runs in a task and the handler returns at once with the
    // close vetoed.
    zs::detach_task(zs::spawn_task([app, window, flag] { confirm_window_close(app, window, flag); }));
  } catch (const std::exception& failure) {
    end_process_with(failure.what());
  }
}

void confirm_window_close(zs::app_handle app, zs::app_window window, std::shared_ptr<close_confirmed> flag) {
  std::shared_ptr<zs::message_dialog_facility> facility = app.get_managed_state<zs::message_dialog_facility>();
  if (!facility) {
    // Unlike the handler, this task only prints a line and stops; the window stays open.
    std::fprintf(stderr, "%.*s\n", int(zs::text::state_not_managed.size()), zs::text::state_not_managed.data());
    return;
  }
  zs::dialog_request request = facility->new_message_dialog(std::string(close_question));
  request.title = std::string(close_title);
  request.buttons = {zs::dialog_buttons::kind::ok_cancel_custom, std::string(close_ok), std::string(close_cancel)};
  facility->show_message_dialog(std::move(request), [window = std::move(window), flag = std::move(flag)](bool answer) {
    apply_close_answer(answer, window, flag);
  });
}

void apply_close_answer(bool answer, const zs::app_window& window, const std::shared_ptr<close_confirmed>& flag) {
  // Cancel leaves the flag false and the window open.
  if (!answer) return;
  {
    auto held = flag->lock();  // a poisoned lock ends this thread only
    held.value() = true;
  }
  // The flag was set and unlocked before sending, so the handler finds it true when this request
  // arrives.
  if (auto sent = zs::request_window_close(window); !sent.ok()) {
    throw std::runtime_error("failed to send the close request: " + sent.failure().text);
  }
}

}  // namespace zolvi
