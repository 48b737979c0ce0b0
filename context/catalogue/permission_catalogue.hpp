// The permissions this launcher's plug-ins publish, with their default sets.
// Fixed at build time; the access authority keeps it.
#pragma once
#include "window_shell/core/gate/permission_catalogue.hpp"

namespace zolvi {

zs::permission_catalogue build_permission_catalogue();

}  // namespace zolvi
