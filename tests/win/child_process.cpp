/*
 * Starts a child with its standard output and error on two anonymous pipes and reads them by
 * polling, so every read is bounded by a deadline rather than blocking in ReadFile. fill peeks at
 * a pipe and reads only what is already there, waiting in 10 ms steps. read_line and the two drain
 * methods loop over fill, keeping unconsumed bytes in per-stream buffers so partial lines survive
 * between calls. The destructor ends a child still running, then closes the process and both read
 * ends.
 */
#include "tests/win/child_process.hpp"

#include <utility>
#include <vector>

namespace zolvi::wintest {

namespace {
// Returns the parent's read end and sets child_end to the write end; both are made inheritable,
// then the read end alone is made non-inheritable so the child inherits only its write end.
// Returns null when CreatePipe fails.
HANDLE make_pipe(HANDLE& child_end) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr;
  if (!CreatePipe(&read_end, &child_end, &inherit, 0)) return nullptr;
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  return read_end;
}
}  // namespace

child_process::child_process(const std::wstring& command_line) {
  HANDLE out_child = nullptr, err_child = nullptr;
  out_ = make_pipe(out_child);
  err_ = make_pipe(err_child);
  // If either pipe failed, no child is started and process_ stays null, so started() reports
  // false.
  if (!out_ || !err_) return;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  // Standard input is passed through from this process unchanged.
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out_child;
  startup.hStdError = err_child;
  PROCESS_INFORMATION info{};
  // CreateProcessW may write into its command line, so it gets a writable null-terminated copy
  // instead of the string's own buffer.
  std::vector<wchar_t> line(command_line.begin(), command_line.end());
  line.push_back(L'\0');
  // Handle inheritance must be on for the pipe write ends to reach the child.
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
    process_ = info.hProcess;
    CloseHandle(info.hThread);
  }
  // The parent drops its copies of the write ends whether or not the child started; once the child
  // exits no writer remains, PeekNamedPipe fails and fill reports the pipe as closed.
  CloseHandle(out_child);
  CloseHandle(err_child);
}

child_process::~child_process() {
  if (process_) {
    // A zero wait that times out means the child still runs; it is ended with exit code 1 and
    // given up to 5 s to go.
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_, 1);
      WaitForSingleObject(process_, 5000);
    }
    CloseHandle(process_);
  }
  if (out_) CloseHandle(out_);
  if (err_) CloseHandle(err_);
}

// Returns true after appending whatever one peek shows, or at the deadline with nothing added;
// false when the pipe is closed or the read fails. With a zero timeout it peeks once and returns.
bool child_process::fill(HANDLE pipe, std::string& buffer, DWORD timeout_ms) {
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return false;  // closed
    if (available > 0) {
      std::string chunk(available, '\0');
      DWORD got = 0;
      if (!ReadFile(pipe, chunk.data(), available, &got, nullptr)) return false;
      buffer.append(chunk, 0, got);
      return true;
    }
    if (GetTickCount64() >= deadline) return true;
    Sleep(10);
  }
}

// Each pass first serves a complete line already buffered, so lines that arrived before the pipe
// closed are still returned; a trailing CR is dropped, so "held\r\n" yields "held".
std::optional<std::string> child_process::read_line(std::chrono::milliseconds timeout) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout.count());
  for (;;) {
    const auto end = out_buffer_.find('\n');
    if (end != std::string::npos) {
      std::string line = out_buffer_.substr(0, end);
      out_buffer_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return std::nullopt;
    const std::size_t before = out_buffer_.size();
    // Nothing is returned when fill fails without adding bytes; otherwise the loop looks again for
    // a line end.
    if (!fill(out_, out_buffer_, static_cast<DWORD>(deadline - now)) && out_buffer_.size() == before) {
      return std::nullopt;
    }
  }
}

std::optional<DWORD> child_process::wait(std::chrono::milliseconds timeout) {
  if (!process_) return std::nullopt;
  // Any result other than signalled, including a timeout, yields nothing.
  if (WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return code;
}

// Reads until a peek finds nothing new or the pipe is closed, then returns the buffer and leaves
// it empty.
std::string child_process::rest_of_output() {
  for (;;) {
    const std::size_t before = out_buffer_.size();
    if (!fill(out_, out_buffer_, 0) || out_buffer_.size() == before) break;
  }
  return std::exchange(out_buffer_, {});
}

// Drains the error pipe the same way but keeps the buffer, so a later call returns the earlier
// text plus anything new.
std::string child_process::error_output() {
  for (;;) {
    const std::size_t before = err_buffer_.size();
    if (!fill(err_, err_buffer_, 0) || err_buffer_.size() == before) break;
  }
  return err_buffer_;
}

// The module path is cut just after its last slash or backslash; with no separator, npos + 1 is 0
// and the result is empty.
std::wstring program_folder() {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

}  // namespace zolvi::wintest
