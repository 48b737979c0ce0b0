// The URL opener: hands an address to the system's default application for
// its scheme (or to a named program) and does not wait for it. Which
// addresses may be opened is the caller's decision.
#pragma once
#include <optional>
#include <string>

#include "window_shell/core/app/status.hpp"

namespace zs {

class url_opener {
 public:
  virtual ~url_opener() = default;
  // Success once the system has accepted the address; otherwise the system's
  // error with its code and message.
  virtual status open_with_default_handler(std::string address) = 0;
  // The same with a program named by the page instead of the default one.
  virtual status open_with_program(std::string address, const std::string& program) = 0;
};

}  // namespace zs
