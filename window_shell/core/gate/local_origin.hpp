// Whether a calling page belongs to the program. The shell serves its own
// pages from one address, which depends on the backend: "app://localhost"
// on GTK (a custom scheme), "http://app.localhost" (or https) where the web
// view can only serve http itself. Everything here takes that address as a
// parameter so both forms are judged by the same rules.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "window_shell/core/base/result.hpp"
#include "window_shell/core/gate/command_grant.hpp"
#include "window_shell/core/url/url.hpp"

namespace zs {

struct own_origin {
  url asset_address;  // where the embedded front end is served
  // Protocols registered with the shell besides the asset protocol; on an
  // http backend each is served as http://NAME.localhost.
  std::vector<std::string> registered_protocols;
};

// Fails when the address does not parse or names no host.
result<own_origin> make_own_origin(std::string_view asset_address, std::vector<std::string> registered_protocols = {});

// Local when the page's address has
//  - for http and https, the scheme and host under which the shell serves its
//    front end for that scheme (only when the shell serves it over http(s));
//  - the scheme, host and port of the asset address itself;
//  - the asset address's scheme and a host whose first label names a
//    registered protocol, on the asset host's domain ("tray.localhost").
// Every other page is remote, with its full address.
page_origin decide_page_origin(const url& page, const own_origin& own);

}  // namespace zs
