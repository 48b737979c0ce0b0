// Answers a web view's request for an address on the program's own origin
// from an asset store. Backend-neutral: the backend hands in the origin it
// serves (app://localhost on GTK, http://app.localhost elsewhere, "app" being the configured scheme) and the
// origin of the address the requesting web view was opened on.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "window_shell/core/assets/asset_provider.hpp"
#include "window_shell/core/assets/csp_policy.hpp"

namespace zs {

using http_header = std::pair<std::string, std::string>;

// The parts of the security settings that page serving reads.
struct asset_serving_settings {
  std::optional<csp_policy> content_security_policy;
  csp_additions_disabled additions_disabled = false;
  std::vector<http_header> response_headers;
};

struct asset_response {
  int status = 200;
  std::vector<http_header> headers;  // in the order they are sent
  asset_bytes body;
  std::string served_key;  // empty when nothing was found
  std::string content_type;
};

// Page texts may carry these; each occurrence becomes a fresh number that the
// served policy then allows as a nonce.
inline constexpr std::string_view script_nonce_placeholder = "__ZOLVI_SCRIPT_NONCE__";
inline constexpr std::string_view style_nonce_placeholder = "__ZOLVI_STYLE_NONCE__";

// Source of the nonce numbers; empty means the system's random generator.
using nonce_source = std::function<std::uint64_t()>;

asset_response serve_asset(const asset_provider& assets, const asset_serving_settings& settings,
                           std::string_view own_origin, std::string_view request_url, std::string_view requester_origin,
                           const nonce_source& nonces = {});

// Content type from the text after the path's last "." ("text/html" for any
// ending not in the table).
std::string_view content_type_by_path(std::string_view path);

// Content type from the leading bytes, or nothing when no signature matches.
std::optional<std::string_view> content_type_by_signature(std::span<const std::uint8_t> bytes);

}  // namespace zs
