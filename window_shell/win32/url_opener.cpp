/*
 * Opens addresses with ShellExecuteExW. open_with_default_handler passes the address as the file,
 * so the handler Windows associates with it runs. The named-program path passes the program as the
 * file, and the address, quoted by command_line_argument, as its parameters. Both paths refuse
 * text that holds a zero character before calling the system. A failed call becomes an os_error
 * built from GetLastError and FormatMessageW.
 */
#include "window_shell/win32/url_opener.hpp"

#include "window_shell/win32/utf16.hpp"

namespace zs::win32 {
namespace {

// The system reads the file as a C string: a zero unit would quietly cut the
// text short and open something else.
bool holds_zero(const std::string& text) { return text.find('\0') != std::string::npos; }

class shell_execute_url_opener final : public url_opener {
 public:
  status open_with_default_handler(std::string address) override {
    auto opened = win32::open_with_default_handler(std::move(address));
    if (!opened.ok()) return zs::error{opened.failure().text()};
    return success();
  }

  status open_with_program(std::string address, const std::string& program) override {
    if (holds_zero(address) || holds_zero(program))
      return zs::error{os_error{ERROR_INVALID_PARAMETER, "the address or the program holds a zero character"}.text()};
    const std::wstring file = to_wide(program);
    // parameters must stay alive until ShellExecuteExW returns, because the record only points at
    // it.
    const std::wstring parameters = command_line_argument(to_wide(address));
    SHELLEXECUTEINFOW record = shell_execute_record(file);
    record.lpParameters = parameters.c_str();
    if (ShellExecuteExW(&record)) return success();
    return zs::error{last_os_error().text()};
  }
};

}  // namespace

std::string os_error::text() const { return message + " (os error " + std::to_string(code) + ")"; }

os_error last_os_error() {
  // Read first, before any other call can overwrite the thread's last error.
  const DWORD code = GetLastError();
  os_error error{code, {}};
  wchar_t* buffer = nullptr;
  // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text and write its address
  // through the pointer passed, hence the cast of &buffer; LocalFree releases it.
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length != 0 && buffer != nullptr) {
    std::wstring wide(buffer, length);
    LocalFree(buffer);
    // System messages end in a line break, which is trimmed along with any trailing spaces.
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ')) {
      wide.pop_back();
    }
    // Two passes: the first only measures the UTF-8 size, and the second writes into the resized
    // string.
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    error.message.resize(bytes > 0 ? bytes : 0);
    if (bytes > 0) {
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), error.message.data(), bytes, nullptr,
                          nullptr);
    }
  }
  // Also covers a message that was nothing but whitespace.
  if (error.message.empty()) error.message = "Unknown error " + std::to_string(code);
  return error;
}

SHELLEXECUTEINFOW shell_execute_record(const std::wstring& file) {
  SHELLEXECUTEINFOW record{};
  record.cbSize = sizeof record;
  record.lpFile = file.c_str();
  record.nShow = SW_SHOWNORMAL;
  return record;
}

zs::result<std::monostate, os_error> open_with_default_handler(std::string address) {
  if (holds_zero(address)) {
    return os_error{ERROR_INVALID_PARAMETER, "the address holds a zero character"};
  }
  const std::wstring file = to_wide(address);
  SHELLEXECUTEINFOW record = shell_execute_record(file);
  if (ShellExecuteExW(&record)) return std::monostate{};
  return last_os_error();
}

std::wstring command_line_argument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t unit : argument) {
    if (unit == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quote: there each one is doubled and the quote escaped.
    quoted.append(unit == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    quoted.push_back(unit);
    backslashes = 0;
  }
  quoted.append(backslashes * 2, L'\\');  // before the closing quote
  quoted.push_back(L'"');
  return quoted;
}

std::shared_ptr<url_opener> make_shell_execute_url_opener() { return std::make_shared<shell_execute_url_opener>(); }

}  // namespace zs::win32
