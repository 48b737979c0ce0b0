// The launcher's one capability: which windows, web views and pages may call
// which of the plug-ins' permissions. It is not kept; it only says what the
// resolved access list is made of.
#pragma once
#include <string>
#include <vector>

#include "context/access/access_authority.hpp"
#include "context/catalogue/permission_catalogue.hpp"

namespace zolvi {

struct capability {
  std::vector<std::string> windows;   // label patterns
  std::vector<std::string> webviews;  // label patterns
  bool local = true;                  // the program's own pages
  std::vector<std::string> remote_urls;  // remote page patterns, in order
  std::vector<std::string> permissions;  // qualified permission references
};

capability launcher_capability();

// See build_resolved_access_list; this is the same for any capability.
resolved_access_list resolve_capability(const capability& cap,
                                        const permission_catalogue& catalogue);

}  // namespace zolvi
