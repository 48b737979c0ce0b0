// The URL opener on Windows: hands an address to the application that Windows
// associates with its scheme (the default browser for web addresses), or to a
// named program, without waiting for that application.
#pragma once
#include <windows.h>

#include <shellapi.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "window_shell/core/base/result.hpp"
#include "window_shell/core/opener/url_opener.hpp"

namespace zs::win32 {

// A system error: the code GetLastError gave and the system's message for it.
struct os_error {
  std::uint32_t code = 0;
  std::string message;
  // "<message> (os error <code>)"
  std::string text() const;
};

os_error last_os_error();

// The shell-execute record for one address: the size set, no mask flags (the
// system shows its own error message and no process handle is asked for), no
// owner, no verb (the handler's default action), the address as the file, no
// parameters, no working folder, the normal show state. `file` must outlive it.
SHELLEXECUTEINFOW shell_execute_record(const std::wstring& file);

// One ShellExecuteExW call with the record above. The address is handed over
// exactly as given; deciding which addresses may be opened is the caller's job.
// An address with a zero character is refused (error 87) without calling the
// system, which would otherwise open only the part before it.
zs::result<std::monostate, os_error> open_with_default_handler(std::string address);

// One argument of a command line as CommandLineToArgvW reads it back: quoted
// when it is empty or holds a blank or a quote, with the backslashes before a
// quote doubled.
std::wstring command_line_argument(const std::wstring& argument);

// The opener: the default handler as above; a named program through the same
// call with the address as its one argument. A failure's text is os_error's.
std::shared_ptr<url_opener> make_shell_execute_url_opener();

}  // namespace zs::win32
