#include <windows.h>

#include "src/guard/instance_guard.hpp"

namespace zolvi {

zs::result<instance_guard, instance_guard_error> create_instance_guard(std::string_view name) {
  ZS_TRY(units, instance_guard_name_units(name));
  const std::wstring wide(units->begin(), units->end());  // c_str() adds the terminator

  // Never owned or waited on: only the name's existence counts. Default security
  // also means child processes do not inherit the handle.
  HANDLE handle = CreateMutexW(nullptr, FALSE, wide.c_str());
  const DWORD code = GetLastError();
  if (handle == nullptr) return instance_guard_error{mutex_error{code}};
  if (code == ERROR_ALREADY_EXISTS) {
    CloseHandle(handle);
    return instance_guard{};
  }
  return instance_guard{reinterpret_cast<instance_handle>(handle)};
}

void release_instance_guard(instance_guard& guard) {
  if (!guard.mutex_handle) return;
  const auto handle = *guard.mutex_handle;
  guard.mutex_handle.reset();
  CloseHandle(reinterpret_cast<HANDLE>(handle));
}

}  // namespace zolvi
