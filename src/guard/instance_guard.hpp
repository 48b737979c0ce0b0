// The single-instance guard: a name in the system's object namespace that only
// the first running copy of the launcher holds. The record and its texts are
// the same on every platform; each platform supplies the three functions at
// the end in its own folder (linux/, win32/), which CMake picks.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "window_shell/core/base/result.hpp"

namespace zolvi {

// The system's handle to the named object, opaque outside the platform code.
using instance_handle = std::uintptr_t;

// Only the first instance holds a handle. The guard owns it: releasing the
// guard, or destroying it, closes the handle.
struct instance_guard {
  std::optional<instance_handle> mutex_handle;

  instance_guard() = default;
  explicit instance_guard(instance_handle handle) : mutex_handle(handle) {}
  instance_guard(instance_guard&& other) noexcept : mutex_handle(other.mutex_handle) { other.mutex_handle.reset(); }
  instance_guard& operator=(instance_guard&& other) noexcept;
  instance_guard(const instance_guard&) = delete;
  instance_guard& operator=(const instance_guard&) = delete;
  ~instance_guard();
};

// The system gave no mutex; `code` is what GetLastError said directly after.
struct mutex_error {
  std::uint32_t code = 0;
};

// The name holds a zero unit and cannot be handed to the system: the position of
// the first one, and every unit of the name as converted, without a terminator.
struct nul_error {
  std::uint64_t position = 0;
  std::u16string units;
};

struct instance_guard_error {
  std::variant<mutex_error, nul_error> kind;
};

// "MutexError(5)" or "Nul(NulError(3, [97, 98, 99, 0]))", numbers in decimal.
std::string instance_guard_error_description(const instance_guard_error& error);

// "Failed to create instance check: " followed by the description.
std::string instance_guard_failure_text(const instance_guard_error& error);

// The name as UTF-16 units without a terminator, or the zero-in-the-name error.
// Every platform's create_instance_guard starts with this, before any system call.
zs::result<std::u16string, instance_guard_error> instance_guard_name_units(std::string_view name);

// Platform code. On Windows: a named mutex (CreateMutexW, not owned, default
// security); a name that already belongs to a mutex gives a guard without a handle.
zs::result<instance_guard, instance_guard_error> create_instance_guard(std::string_view name);
bool is_first_instance(const instance_guard& guard);
// Empties the handle first, then closes it; a guard without one is left alone.
void release_instance_guard(instance_guard& guard);

}  // namespace zolvi
