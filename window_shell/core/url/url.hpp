// A URL after the WHATWG URL Standard: the parsed record, the parser entry
// points, the serializer and the origin.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window_shell/core/base/result.hpp"

namespace zs {

enum class host_kind { none, domain, ipv4, ipv6, opaque, empty };

struct url {
  std::string scheme;  // lower case, without ":"
  std::string username;
  std::string password;
  host_kind host_type = host_kind::none;
  std::string host;                   // serialized host ("[::1]" for IPv6); empty when host_type is none
  std::optional<std::uint16_t> port;  // never the scheme's default port
  bool has_opaque_path = false;
  std::string opaque_path;        // when has_opaque_path
  std::vector<std::string> path;  // otherwise, the segments
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  bool has_host() const { return host_type != host_kind::none; }
  bool is_special() const;

  // Serializations of the standard's URL API.
  std::string href(bool exclude_fragment = false) const;
  std::string origin() const;         // "null" for opaque origins
  std::string protocol() const;       // scheme + ":"
  std::string hostname() const;       // host, "" when none
  std::string host_and_port() const;  // the API's `host`
  std::string port_text() const;
  std::string pathname() const;
  std::string search() const;  // "" or "?" + query (empty query gives "")
  std::string hash() const;
};

// The reason of a failed parse is the standard's validation error name, such
// as "missing-scheme-non-relative-URL" or "host-invalid-code-point".
result<url> parse_url(std::string_view input, const url* base = nullptr);
result<url> parse_url(std::string_view input, std::string_view base);

// The special schemes and their default ports (nullopt for "file" and for
// non-special schemes).
bool is_special_scheme(std::string_view scheme);
std::optional<std::uint16_t> default_port(std::string_view scheme);

}  // namespace zs
