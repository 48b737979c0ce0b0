// The names the shell gives its own pieces in the web engine and the pages:
// the application's, handed in with the shell configuration.
#pragma once
#include <string>

namespace zs {

struct shell_names {
  // The program's own scheme, on a backend that serves the pages from a
  // scheme of its own: its origin is "<scheme>://localhost".
  std::string scheme;
  // The script-message handler the shell's own script posts page calls to.
  // The backend names its other handlers after it ("<handler>_print").
  std::string message_handler;
  // The script world of the shell's own script, the only one in which the
  // message handler exists.
  std::string script_world;
};

}  // namespace zs
