// What a system says about itself, as the os plug-in hands it to pages: the
// values every page gets when it starts and the machine's name. Each platform
// backend supplies its own; everything above this interface stays the same
// on every platform.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "window_shell/core/base/result.hpp"

namespace zs {

class system_facts {
 public:
  virtual ~system_facts() = default;
  // eol, os_type, platform, family, version, arch and exe_extension.
  virtual nlohmann::json os_values() const = 0;
  // This machine's name, or the failure's text.
  virtual result<std::string> hostname() const = 0;
};

}  // namespace zs
