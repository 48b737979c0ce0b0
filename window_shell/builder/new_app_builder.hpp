// The builder every application starts from: the command bridge routes its
// page messages and the built-in plug-ins come first. It sits above the
// bridge and the plug-ins, so that neither depends on the other.
#pragma once
#include "window_shell/core/app/app_builder.hpp"
#include "window_shell/core/base/random_source.hpp"

namespace zs {

// The page-call key comes from `random`, or from the system's generator;
// fails with text::random_failed when the generator fails.
result<app_builder> new_app_builder(random_source& random);
result<app_builder> new_app_builder();

}  // namespace zs
