#include "window_shell/plugins/os/os_plugin.hpp"

#include <sys/utsname.h>

#include <cstdio>

#include "zs/page_scripts.hpp"

namespace zs {
namespace {

std::string machine_arch(const std::string& machine) {
  if (machine == "x86_64" || machine == "amd64") return "x86_64";
  if (machine == "aarch64" || machine == "arm64") return "aarch64";
  if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86") return "x86";
  return machine;
}

class os_plugin final : public plugin {
 public:
  explicit os_plugin(std::string script) : script_(std::move(script)) {}
  std::string name() const override { return "os"; }
  std::optional<std::string> startup_script() const override { return script_; }

 private:
  std::string script_;
};

}  // namespace

nlohmann::json read_os_values() {
  utsname names{};
  std::string release = "unknown", machine = "unknown";
  if (uname(&names) == 0) {
    release = names.release;
    machine = names.machine;
  }
  return {
      {"eol", "\n"},          {"os_type", "linux"},        {"platform", "linux"},
      {"family", "unix"},     {"version", release},        {"arch", machine_arch(machine)},
      {"exe_extension", ""},
  };
}

std::unique_ptr<plugin> init_os_plugin() {
  std::string values = read_os_values().dump();
  auto script = page_scripts::fill(page_scripts::os_startup, {{page_scripts::os_values_slot, values}});
  return std::make_unique<os_plugin>(script.ok() ? std::move(script).value() : std::string());
}

}  // namespace zs
