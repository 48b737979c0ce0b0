// The launcher's own page commands: get_tauri_key, open_window and
// open_default_brower, and who may call them.
#pragma once
#include <string>
#include <string_view>

#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/app/page_command.hpp"
#include "window_shell/core/base/result.hpp"

namespace zolvi {

// The page-command handler of the launcher. True when it took the call.
bool dispatch_launcher_command(zs::page_command_request request);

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

}  // namespace zolvi
