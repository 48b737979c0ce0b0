// A child program started with its standard output and error on pipes, read
// with deadlines so that no test waits without bound. A child still running
// when the holder goes is ended.
#pragma once
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>

namespace zolvi::wintest {

class child_process {
 public:
  explicit child_process(const std::wstring& command_line);
  child_process(const child_process&) = delete;
  child_process& operator=(const child_process&) = delete;
  ~child_process();

  bool started() const { return process_ != nullptr; }
  // The next line of standard output without its line end, or nothing when the
  // output ends or the deadline passes first.
  std::optional<std::string> read_line(std::chrono::milliseconds timeout);
  // The exit code, or nothing when the child is still running at the deadline.
  std::optional<DWORD> wait(std::chrono::milliseconds timeout);
  // Everything left on standard output and error; call after wait().
  std::string rest_of_output();
  std::string error_output();

 private:
  bool fill(HANDLE pipe, std::string& buffer, DWORD timeout_ms);
  HANDLE process_ = nullptr;
  HANDLE out_ = nullptr;
  HANDLE err_ = nullptr;
  std::string out_buffer_;
  std::string err_buffer_;
};

// Folder of the running test program, with a trailing backslash.
std::wstring program_folder();

}  // namespace zolvi::wintest
