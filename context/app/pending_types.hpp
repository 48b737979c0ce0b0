// Stand-ins for records that other parts of the context provide. Each goes
// away when the real header lands; nothing outside this folder includes it.
#pragma once
#include "context/catalogue/permission_catalogue.hpp"

namespace zolvi {

struct access_authority {
  permission_catalogue catalogue;
  bool operator==(const access_authority&) const = default;
};

}  // namespace zolvi
