/*
 * Finds the first table entry named command and runs its handler; a null handler returns false,
 * the same as an unknown name.
 */
#include "window_shell/core/app/plugin.hpp"

namespace zs {

bool dispatch_command(std::span<const plugin_command> table, plugin& self, std::string_view command,
                      page_command_request& request) {
  for (const plugin_command& entry : table) {
    if (entry.name != command) continue;
    if (!entry.handler) return false;
    entry.handler(self, command, request);
    return true;
  }
  return false;
}

}  // namespace zs
