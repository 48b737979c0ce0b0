#include "window_shell/core/url/url.hpp"

namespace zs {

bool is_special_scheme(std::string_view s) {
  return s == "http" || s == "https" || s == "ws" || s == "wss" || s == "ftp" || s == "file";
}

std::optional<std::uint16_t> default_port(std::string_view s) {
  if (s == "http" || s == "ws") return 80;
  if (s == "https" || s == "wss") return 443;
  if (s == "ftp") return 21;
  return std::nullopt;
}

bool url::is_special() const { return is_special_scheme(scheme); }

std::string url::href(bool exclude_fragment) const {
  std::string out = scheme;
  out.push_back(':');
  if (has_host()) {
    out += "//";
    if (!username.empty() || !password.empty()) {
      out += username;
      if (!password.empty()) {
        out.push_back(':');
        out += password;
      }
      out.push_back('@');
    }
    out += host;
    if (port) {
      out.push_back(':');
      out += std::to_string(*port);
    }
  } else if (!has_opaque_path && path.size() > 1 && path[0].empty()) {
    // Without this a path starting with an empty segment would read back
    // as a host.
    out += "/.";
  }
  out += pathname();
  if (query) {
    out.push_back('?');
    out += *query;
  }
  if (!exclude_fragment && fragment) {
    out.push_back('#');
    out += *fragment;
  }
  return out;
}

std::string url::protocol() const { return scheme + ":"; }

std::string url::hostname() const { return has_host() ? host : std::string(); }

std::string url::host_and_port() const {
  if (!has_host()) return {};
  if (!port) return host;
  return host + ":" + std::to_string(*port);
}

std::string url::port_text() const { return port ? std::to_string(*port) : std::string(); }

std::string url::pathname() const {
  if (has_opaque_path) return opaque_path;
  std::string out;
  for (const auto& segment : path) {
    out.push_back('/');
    out += segment;
  }
  return out;
}

std::string url::search() const {
  if (!query || query->empty()) return {};
  return "?" + *query;
}

std::string url::hash() const {
  if (!fragment || fragment->empty()) return {};
  return "#" + *fragment;
}

}  // namespace zs
