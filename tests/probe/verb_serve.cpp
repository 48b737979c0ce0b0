// serve URL [REQUESTER_ORIGIN]: what the asset protocol answers for one
// address on the program's own origin, from the context's table under the
// context's security settings.
#include <openssl/sha.h>

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "context/app_context/app_context.hpp"
#include "tests/probe/probe.hpp"
#include "window_shell/core/assets/asset_protocol.hpp"

namespace {

std::string sha256_hex(const zs::asset_bytes& bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(bytes.data(), bytes.size(), digest);
  std::string hex;
  for (unsigned char c : digest) {
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02x", c);
    hex += buf;
  }
  return hex;
}

// The origin the address is on: the GTK backend's custom scheme, or the
// http form other backends serve.
std::string own_origin_of(const std::string& url) {
  for (const char* origin : {"http://zolvi.localhost", "https://zolvi.localhost"}) {
    if (url.starts_with(origin)) return origin;
  }
  return "zolvi://localhost";
}

zolvi::probe::register_verb serve_verb("serve", [](const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) {
    std::cerr << "usage: zolvi_probe serve URL [REQUESTER_ORIGIN]\n";
    return 2;
  }
  const std::string own_origin = own_origin_of(args[0]);
  const std::string requester = args.size() > 1 ? args[1] : own_origin;
  const zolvi::app_context context = zolvi::build_app_context();
  const auto& security = context.config.security;
  zs::asset_serving_settings settings;
  settings.content_security_policy = security.content_security_policy;
  settings.additions_disabled = security.csp_additions_disabled;
  if (security.response_headers) {
    for (const auto& [name, value] : *security.response_headers) settings.response_headers.emplace_back(name, value);
  }
  zs::asset_response response = zs::serve_asset(*context.assets, settings, own_origin, args[0], requester);
  nlohmann::json headers = nlohmann::json::array();
  for (const auto& [name, value] : response.headers) headers.push_back({name, value});
  nlohmann::json out = {{"status", response.status},
                        {"headers", headers},
                        {"body_length", response.body.size()},
                        {"body_sha256", sha256_hex(response.body)}};
  std::cout << out.dump() << '\n';
  return 0;
});

}  // namespace
