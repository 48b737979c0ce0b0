// The launcher's one capability: which windows, web views and pages may call
// which of the plug-ins' permissions.
#pragma once
#include "context/catalogue/permission_catalogue.hpp"
#include "window_shell/core/gate/access_authority.hpp"
#include "window_shell/core/gate/capability.hpp"

namespace zolvi {

zs::capability launcher_capability();

// Expands the launcher's capability against the catalogue. A label or URL
// pattern that does not compile, or a permission the catalogue does not know,
// throws zs::unwrap_failure.
zs::resolved_access_list build_resolved_access_list(const zs::permission_catalogue& catalogue);

}  // namespace zolvi
