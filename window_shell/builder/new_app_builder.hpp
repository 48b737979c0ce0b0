// The builder every application starts from: the command bridge routes its
// page messages and the built-in plug-ins come first. It sits above the
// bridge and the plug-ins, so that neither depends on the other.
#pragma once
#include "window_shell/core/app/app_builder.hpp"

namespace zs {

// A result, like every step of the assembly, though making the builder
// itself cannot fail: the page-call key is drawn when the application is built.
result<app_builder> new_app_builder();

}  // namespace zs
