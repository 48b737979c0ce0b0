/*
 * Starts from the empty builder, lets the command bridge install its page-message router, then
 * appends the built-in plug-ins in their listed order.
 */
#include "window_shell/builder/new_app_builder.hpp"

#include "window_shell/builder/builtin_plugins.hpp"
#include "window_shell/core/bridge/command_bridge.hpp"

namespace zs {

result<app_builder> new_app_builder() {
  app_builder builder = new_empty_app_builder();
  install_command_bridge(builder);
  for (auto& p : builtin_plugins()) builder.builtin_plugins.push_back(std::move(p));
  return builder;
}

}  // namespace zs
