#include "window_shell/core/url/url.hpp"

namespace zs {

// URL Standard, 4.7 Origin, "origin" of a URL: https://url.spec.whatwg.org/#concept-url-origin
// Serialized for the `origin` getter (6.1 URL class) as the HTML Standard's "serialization of an origin":
// Tuple origins serialize as scheme://host[:port]; every other origin is
// opaque and serializes as "null".
std::string url::origin() const {
  // "blob": steps 2.-5. (there are no blob URL entries; a "file" inner URL
  // gives an opaque origin as well).
  if (scheme == "blob") {
    auto inner = parse_url(pathname());
    if (inner.ok() && (inner->scheme == "http" || inner->scheme == "https")) return inner->origin();
    return "null";
  }
  // "ftp", "http", "https", "ws", "wss": a tuple origin.
  if (scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp") {
    std::string out = scheme + "://" + host;
    if (port) out += ":" + std::to_string(*port);
    return out;
  }
  // "file" and every other scheme: an opaque origin.
  return "null";
}

}  // namespace zs
