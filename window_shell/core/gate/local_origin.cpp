#include "window_shell/core/gate/local_origin.hpp"

#include <algorithm>

namespace zs {

namespace {

bool is_http_scheme(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

// A registered protocol NAME is served as NAME followed by the asset host's
// domain ("tray.localhost" beside "app.localhost"); only the first label
// names the protocol, the rest must be the program's own domain, so a remote
// host that merely begins with NAME is not taken for the program.
bool names_registered_protocol(std::string_view page_host, std::string_view asset_host,
                               const std::vector<std::string>& protocols) {
  auto dot = page_host.find('.');
  if (dot == std::string_view::npos) return false;
  auto asset_dot = asset_host.find('.');
  auto domain = asset_dot == std::string_view::npos ? asset_host : asset_host.substr(asset_dot + 1);
  if (page_host.substr(dot + 1) != domain) return false;
  return std::find(protocols.begin(), protocols.end(), page_host.substr(0, dot)) != protocols.end();
}

}  // namespace

result<own_origin> make_own_origin(std::string_view asset_address, std::vector<std::string> registered_protocols) {
  auto parsed = parse_url(asset_address);
  if (!parsed.ok()) {
    return error{"the program's own origin \"" + std::string(asset_address) +
                 "\" does not parse: " + parsed.failure().text};
  }
  if (!parsed->has_host() || parsed->host.empty()) {
    return error{"the program's own origin \"" + std::string(asset_address) + "\" names no host"};
  }
  return own_origin{std::move(parsed.value()), std::move(registered_protocols)};
}

page_origin decide_page_origin(const url& page, const own_origin& own) {
  const url& asset = own.asset_address;
  if (page.has_host()) {
    // On an http backend the front end is served under both http and https
    // with the same host; the port does not take part.
    if (is_http_scheme(asset.scheme) && is_http_scheme(page.scheme) && page.host == asset.host) {
      return page_origin::local();
    }
    if (page.scheme == asset.scheme && page.host == asset.host && page.port == asset.port) {
      return page_origin::local();
    }
    if (page.scheme == asset.scheme && names_registered_protocol(page.host, asset.host, own.registered_protocols)) {
      return page_origin::local();
    }
  }
  return page_origin::remote(page);
}

}  // namespace zs
