// The launcher's one capability: which windows, web views and pages may call
// which of the plug-ins' permissions. It is not kept; it only says what the
// resolved access list is made of.
#pragma once
#include <string>
#include <vector>

#include "window_shell/core/gate/access_authority.hpp"
#include "window_shell/core/gate/permission_catalogue.hpp"

namespace zs {

struct capability {
  std::vector<std::string> windows;      // label patterns
  std::vector<std::string> webviews;     // label patterns
  bool local = true;                     // the program's own pages
  std::vector<std::string> remote_urls;  // remote page patterns, in order
  std::vector<std::string> permissions;  // qualified permission references
};

// Expands the capability against the catalogue. A label or URL pattern that
// does not compile, or a permission the catalogue does not know, throws
// unwrap_failure.
resolved_access_list resolve_capability(const capability& cap, const permission_catalogue& catalogue);

}  // namespace zs
