// The launcher's one capability: which windows, web views and pages may call
// which of the plug-ins' permissions.
#pragma once
#include <string>
#include <vector>

#include "context/catalogue/permission_catalogue.hpp"
#include "window_shell/core/gate/access_authority.hpp"
#include "window_shell/core/gate/capability.hpp"

namespace zolvi {

zs::capability launcher_capability();

// The remote page patterns the launcher is built with: the service's pages.
// The same list admits them to the launcher's commands and to what a browser
// gives its pages (permission questions, downloads).
std::vector<std::string> remote_page_patterns();

// Expands the launcher's capability against the catalogue. A label or URL
// pattern that does not compile, or a permission the catalogue does not know,
// throws zs::unwrap_failure.
zs::resolved_access_list build_resolved_access_list(const zs::permission_catalogue& catalogue);

}  // namespace zolvi
