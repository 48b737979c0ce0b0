#include "window_shell/core/url/url.hpp"

namespace zs {

// Tuple origins serialize as scheme://host[:port]; every other origin is
// opaque and serializes as "null".
std::string url::origin() const {
  if (scheme == "blob") {
    auto inner = parse_url(pathname());
    if (inner.ok() && (inner->scheme == "http" || inner->scheme == "https")) return inner->origin();
    return "null";
  }
  if (scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp") {
    std::string out = scheme + "://" + host;
    if (port) out += ":" + std::to_string(*port);
    return out;
  }
  return "null";
}

}  // namespace zs
