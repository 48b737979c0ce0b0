#include "window_shell/win32/url_opener.hpp"

#include "window_shell/win32/utf16.hpp"

namespace zs::win32 {

std::string os_error::text() const { return message + " (os error " + std::to_string(code) + ")"; }

os_error last_os_error() {
  const DWORD code = GetLastError();
  os_error error{code, {}};
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length != 0 && buffer != nullptr) {
    std::wstring wide(buffer, length);
    LocalFree(buffer);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ')) {
      wide.pop_back();
    }
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                          nullptr, 0, nullptr, nullptr);
    error.message.resize(bytes > 0 ? bytes : 0);
    if (bytes > 0) {
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                          error.message.data(), bytes, nullptr, nullptr);
    }
  }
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
  // The system reads the file as a C string: a zero unit would quietly cut the
  // address short and open a different one.
  if (address.find('\0') != std::string::npos) {
    return os_error{ERROR_INVALID_PARAMETER, "the address holds a zero character"};
  }
  const std::wstring file = to_wide(address);
  SHELLEXECUTEINFOW record = shell_execute_record(file);
  if (ShellExecuteExW(&record)) return std::monostate{};
  return last_os_error();
}

}  // namespace zs::win32
