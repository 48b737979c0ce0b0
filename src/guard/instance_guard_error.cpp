/*
 * Holds the guard's platform-independent parts: the error texts, the name check that the Linux and
 * Windows create_instance_guard each run first, and the guard's move assignment and destructor.
 * Both of those go through the platform's release_instance_guard, which empties the handle before
 * closing it, so a handle is closed once.
 */
#include <string>

#include "src/guard/instance_guard.hpp"
#include "window_shell/win32/utf16.hpp"

namespace zolvi {

namespace {
// Lets std::visit take one lambda per alternative of the error variant.
template <class... F>
struct overloaded : F... {
  using F::operator()...;
};
template <class... F>
overloaded(F...) -> overloaded<F...>;
}  // namespace

std::string instance_guard_error_description(const instance_guard_error& error) {
  return std::visit(overloaded{
                        [](const mutex_error& e) { return "MutexError(" + std::to_string(e.code) + ")"; },
                        [](const nul_error& e) {
                          // Position 1 with units {120, 0} gives "Nul(NulError(1, [120, 0]))".
                          std::string text = "Nul(NulError(" + std::to_string(e.position) + ", [";
                          for (std::size_t i = 0; i < e.units.size(); ++i) {
                            if (i) text += ", ";
                            text += std::to_string(static_cast<unsigned>(e.units[i]));
                          }
                          return text + "]))";
                        },
                    },
                    error.kind);
}

std::string instance_guard_failure_text(const instance_guard_error& error) {
  return "Failed to create instance check: " + instance_guard_error_description(error);
}

zs::result<std::u16string, instance_guard_error> instance_guard_name_units(std::string_view name) {
  std::u16string units = zs::win32::to_utf16(name);
  // The conversion keeps embedded zeros; a terminated name would end at the first one, so that
  // position is reported with all the units.
  const auto zero = units.find(u'\0');
  if (zero != std::u16string::npos) {
    return instance_guard_error{nul_error{static_cast<std::uint64_t>(zero), std::move(units)}};
  }
  return units;
}

instance_guard& instance_guard::operator=(instance_guard&& other) noexcept {
  if (this != &other) {
    // Closes this guard's own handle before taking the other's, so it is not left open; the
    // self-check keeps a self-move from closing the handle it keeps.
    release_instance_guard(*this);
    mutex_handle = other.mutex_handle;
    other.mutex_handle.reset();
  }
  return *this;
}

instance_guard::~instance_guard() { release_instance_guard(*this); }

bool is_first_instance(const instance_guard& guard) { return guard.mutex_handle.has_value(); }

}  // namespace zolvi
