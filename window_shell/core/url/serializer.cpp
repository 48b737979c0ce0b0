#include "window_shell/core/url/url.hpp"

namespace zs {

// URL Standard, 4.2 URL miscellaneous, "special scheme": https://url.spec.whatwg.org/#special-scheme
bool is_special_scheme(std::string_view s) {
  return s == "http" || s == "https" || s == "ws" || s == "wss" || s == "ftp" || s == "file";
}

// URL Standard, 4.2 URL miscellaneous, "default port": https://url.spec.whatwg.org/#default-port
std::optional<std::uint16_t> default_port(std::string_view s) {
  if (s == "http" || s == "ws") return 80;
  if (s == "https" || s == "wss") return 443;
  if (s == "ftp") return 21;
  return std::nullopt;
}

// URL Standard, 4.2 URL miscellaneous, "is special": https://url.spec.whatwg.org/#is-special
bool url::is_special() const { return is_special_scheme(scheme); }

// URL Standard, 4.5 URL serializing, "URL serializer": https://url.spec.whatwg.org/#concept-url-serializer
std::string url::href(bool exclude_fragment) const {
  // 1.
  std::string out = scheme;
  out.push_back(':');
  // 2.
  if (has_host()) {
    out += "//";
    // 2.2.
    if (!username.empty() || !password.empty()) {
      out += username;
      if (!password.empty()) {
        out.push_back(':');
        out += password;
      }
      out.push_back('@');
    }
    // 2.3.
    out += host;
    // 2.4.
    if (port) {
      out.push_back(':');
      out += std::to_string(*port);
    }
  } else if (!has_opaque_path && path.size() > 1 && path[0].empty()) {
    // 3.
    // Without this a path starting with an empty segment would read back
    // as a host.
    out += "/.";
  }
  // 4.
  out += pathname();
  // 5.
  if (query) {
    out.push_back('?');
    out += *query;
  }
  // 6.
  if (!exclude_fragment && fragment) {
    out.push_back('#');
    out += *fragment;
  }
  // 7.
  return out;
}

// URL Standard, 6.1 URL class, the `protocol` getter: https://url.spec.whatwg.org/#dom-url-protocol
std::string url::protocol() const { return scheme + ":"; }

// URL Standard, 6.1 URL class, the `hostname` getter: https://url.spec.whatwg.org/#dom-url-hostname
std::string url::hostname() const { return has_host() ? host : std::string(); }

// URL Standard, 6.1 URL class, the `host` getter: https://url.spec.whatwg.org/#dom-url-host
std::string url::host_and_port() const {
  if (!has_host()) return {};
  if (!port) return host;
  return host + ":" + std::to_string(*port);
}

// URL Standard, 6.1 URL class, the `port` getter: https://url.spec.whatwg.org/#dom-url-port
std::string url::port_text() const { return port ? std::to_string(*port) : std::string(); }

// URL Standard, 4.5 URL serializing, "URL path serializer" (also the `pathname` getter):
// https://url.spec.whatwg.org/#url-path-serializer
std::string url::pathname() const {
  if (has_opaque_path) return opaque_path;
  std::string out;
  for (const auto& segment : path) {
    out.push_back('/');
    out += segment;
  }
  return out;
}

// URL Standard, 6.1 URL class, the `search` getter: https://url.spec.whatwg.org/#dom-url-search
std::string url::search() const {
  if (!query || query->empty()) return {};
  return "?" + *query;
}

// URL Standard, 6.1 URL class, the `hash` getter: https://url.spec.whatwg.org/#dom-url-hash
std::string url::hash() const {
  if (!fragment || fragment->empty()) return {};
  return "#" + *fragment;
}

}  // namespace zs
