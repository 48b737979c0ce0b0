/*
 * Reports Linux system facts. os_values reads the kernel release and machine from uname, and
 * hostname reads gethostname and rejects a name that is not UTF-8. One instance is built and
 * shared.
 */
#include "window_shell/gtk/glib_system_facts.hpp"

#include <glib.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace zs::gtk {
namespace {

// "amd64" maps to "x86_64" and "arm64" to "aarch64". Any four-letter "i?86" such as "i686" maps to
// "x86". Any other name passes through as reported.
std::string machine_arch(const std::string& machine) {
  if (machine == "x86_64" || machine == "amd64") return "x86_64";
  if (machine == "aarch64" || machine == "arm64") return "aarch64";
  if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86") return "x86";
  return machine;
}

class glib_system_facts final : public system_facts {
 public:
  nlohmann::json os_values() const override {
    utsname names{};
    // If uname fails, version and arch both report "unknown".
    std::string release = "unknown", machine = "unknown";
    if (uname(&names) == 0) {
      release = names.release;
      machine = names.machine;
    }
    return {
        {"eol", "\n"},         {"os_type", "linux"}, {"platform", "linux"},
        {"family", "unix"},    {"version", release}, {"arch", machine_arch(machine)},
        {"exe_extension", ""},
    };
  }

  result<std::string> hostname() const override {
    // The last byte is kept zero so the text stays terminated even if gethostname truncates
    // without one.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
      return error{std::string("gethostname failed: ") + std::strerror(errno)};
    std::string text(name);
    // The answer travels as JSON text, which must be UTF-8.
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
      return error{"the host name is not valid UTF-8"};
    return text;
  }
};

}  // namespace

std::shared_ptr<const system_facts> make_glib_system_facts() {
  // Built on the first call and shared by every later caller.
  static const auto facts = std::make_shared<const glib_system_facts>();
  return facts;
}

}  // namespace zs::gtk
