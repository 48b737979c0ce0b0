// The launcher: what it registers with the window shell, its three page
// commands and its close confirmation.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "src/launcher/close_flag.hpp"
#include "window_shell/core/app/app_builder.hpp"
#include "window_shell/core/app/backend.hpp"
#include "window_shell/core/app/page_command.hpp"
#include "window_shell/core/app/window_event.hpp"
#include "window_shell/core/base/result.hpp"

namespace zolvi {

// Assembles the application, builds the context on a thread of its own and
// runs the event loop on the given backend. Gives the process's exit code: 0
// once the last window has closed, 101 after a start-up failure (its text on
// the standard error).
int run_launcher(zs::backend& platform);

// The same assembly on a given backend, for tests: the registrations in their
// order, without the context thread or the run.
zs::result<zs::app_builder> assemble_launcher();

// The page-command handler. True when it took the call.
bool dispatch_command(zs::page_command_request request);

// The window-event handler: acts on close requests only.
void handle_window_event(const zs::app_window& window, zs::window_event& event);

// The confirmation task and the answer callback it leaves with the dialog facility.
void confirm_window_close(zs::app_handle app, zs::app_window window, std::shared_ptr<close_confirmed> flag);
void apply_close_answer(bool answer, const zs::app_window& window, const std::shared_ptr<close_confirmed>& flag);

// The task bodies of open_window and open_default_brower.
void open_window(zs::page_command_request request);
void open_default_brower(zs::page_command_request request);

// The member `key` of the call's arguments as a text, or the argument error text.
zs::result<std::string> take_string_arg(const zs::page_command_request& request, std::string_view key,
                                        std::string_view command);

// "http://", "https://", "mailto:" or "tel:" at the very start, in any case.
bool is_admitted_address(std::string_view address);

// Whether the calling page may use the launcher's own commands: the program's
// own pages and the pages a remote page pattern admits.
bool page_may_call_launcher(const zs::app_handle& app, std::string_view page_address);

// One diagnostic line on the standard output. A line that cannot be written
// is dropped: the work goes on.
void print_line(std::string_view text);

inline constexpr std::string_view guard_name = "com.zolvipc2.app";
inline constexpr std::string_view close_question = "确认关闭窗口";
inline constexpr std::string_view close_title = "提示信息";
inline constexpr std::string_view close_ok = "确认";
inline constexpr std::string_view close_cancel = "取消";

}  // namespace zolvi
