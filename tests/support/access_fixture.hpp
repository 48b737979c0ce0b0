// An authority built from the launcher's capability with remote page patterns
// of the tests' own choosing, so the address tables below do not depend on
// how the program was configured.
#pragma once
#include <string>
#include <vector>

#include "context/access/launcher_capability.hpp"
#include "window_shell/core/url/url.hpp"

namespace access_fixture {

inline const std::vector<std::string> remote_patterns = {
    "https://manage.zolvi.example",
    "https://chat.zolvi.example/im/*",
};

inline const zs::access_authority& authority() {
  static const zs::access_authority built = [] {
    auto cap = zolvi::launcher_capability();
    cap.remote_urls = remote_patterns;
    auto catalogue = zolvi::build_permission_catalogue();
    auto list = zs::resolve_capability(cap, catalogue);
    return zs::new_access_authority(std::move(catalogue), std::move(list));
  }();
  return built;
}

inline zs::url parse(const std::string& text) {
  auto u = zs::parse_url(text);
  if (!u.ok()) throw std::runtime_error("test address does not parse: " + text);
  return std::move(u).value();
}

inline zs::page_origin remote(const std::string& text) { return zs::page_origin::remote(parse(text)); }

}  // namespace access_fixture
