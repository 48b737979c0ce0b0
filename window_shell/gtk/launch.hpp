// Handing an address or a file to another program, for both openers. Neither
// goes through a shell: what a page gave stays one argument, whatever it holds.
#pragma once
#include <string>

#include "window_shell/core/app/status.hpp"

namespace zs::gtk {

// The system's default application for the address's scheme (or the file's type).
status launch_default_for_uri(const std::string& uri);

// `program` (looked up on PATH) started with `argument` as its one argument.
status spawn_with_argument(const std::string& program, const std::string& argument);

}  // namespace zs::gtk
