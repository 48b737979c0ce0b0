// A second copy for the guard tests, built like the program file itself: GUI
// subsystem, the executable's resources. It takes the guard named on its
// command line and then behaves as the launcher's entry does: on a failure
// the failure text on standard error and exit code 101; when another copy
// holds the name, exit code 0 and nothing written; as the first instance it
// writes "held" and keeps the guard until the event named second is set
// (or a minute has passed), then releases it.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>

#include "src/guard/instance_guard.hpp"

namespace {
std::string narrow(const wchar_t* text) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(bytes > 0 ? bytes - 1 : 0, '\0');
  if (bytes > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), bytes, nullptr, nullptr);
  return out;
}
}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (args == nullptr || count < 3) return 2;
  const std::string name = narrow(args[1]);
  const std::wstring release_event = args[2];
  LocalFree(args);

  auto guard = zolvi::create_instance_guard(name);
  if (!guard.ok()) {
    std::fprintf(stderr, "%s\n", zolvi::instance_guard_failure_text(guard.failure()).c_str());
    std::fflush(stderr);
    return 101;
  }
  if (!zolvi::is_first_instance(*guard)) return 0;

  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, release_event.c_str());
  std::fputs("held\n", stdout);
  std::fflush(stdout);
  if (release != nullptr) {
    WaitForSingleObject(release, 60000);
    CloseHandle(release);
  }
  zolvi::release_instance_guard(*guard);
  return 0;
}
