#include "window_shell/builder/new_app_builder.hpp"

#include "window_shell/builder/builtin_plugins.hpp"
#include "window_shell/core/bridge/command_bridge.hpp"

namespace zs {

result<app_builder> new_app_builder(random_source& random) {
  ZS_TRY(builder, new_empty_app_builder(random));
  install_command_bridge(builder.value());
  for (auto& p : builtin_plugins()) builder->builtin_plugins.push_back(std::move(p));
  return builder;
}

result<app_builder> new_app_builder() { return new_app_builder(system_random()); }

}  // namespace zs
