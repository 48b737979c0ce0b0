// The launcher's own access list with a loopback test server as its remote
// pages, so that a harness's https pages get exactly the rights the
// launcher's remote pages get.
#pragma once
#include <string>

#include "context/access/launcher_capability.hpp"
#include "context/catalogue/permission_catalogue.hpp"
#include "window_shell/core/gate/access_authority.hpp"
#include "window_shell/core/gate/capability.hpp"

namespace zolvi::testing {

inline zs::access_authority launcher_access_with_remote(const std::string& remote_pattern) {
  auto cap = zolvi::launcher_capability();
  cap.remote_urls = {remote_pattern};
  auto catalogue = zolvi::build_permission_catalogue();
  auto list = zs::resolve_capability(cap, catalogue);
  return zs::new_access_authority(std::move(catalogue), std::move(list));
}

}  // namespace zolvi::testing
