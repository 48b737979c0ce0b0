#include "window_shell/core/urlpattern/canonicalize.hpp"

#include "window_shell/core/base/ascii.hpp"
#include "window_shell/core/base/utf8.hpp"
#include "window_shell/core/url/basic_parser.hpp"
#include "window_shell/core/url/percent_encoding.hpp"

namespace zs::urlpattern_detail {
namespace {

using url_detail::parser_state;

// URL Pattern Standard, 1.5 Internals, "create a dummy URL":
// https://urlpattern.spec.whatwg.org/#url-pattern-create-a-dummy-url
const url& dummy_url() {
  static const url dummy = *url_detail::basic_url_parse("https://dummy.invalid/", nullptr);
  return dummy;
}

error invalid(const char* component, std::string_view value) {
  return error{std::string("invalid ") + component + " \"" + std::string(value) + "\""};
}

}  // namespace

// URL Pattern Standard, 3.1 Encoding callbacks, "canonicalize a protocol":
// https://urlpattern.spec.whatwg.org/#canonicalize-a-protocol
result<std::string> canonicalize_protocol(std::string_view value) {
  if (value.empty()) return std::string();
  // 2.
  auto parsed = url_detail::basic_url_parse(std::string(value) + "://dummy.invalid/", nullptr);
  // 3.
  if (!parsed.ok()) return invalid("protocol", value);
  // 4.
  return parsed->scheme;
}

// URL Pattern Standard, 3.1 Encoding callbacks, "canonicalize a username":
// https://urlpattern.spec.whatwg.org/#canonicalize-a-username
// "Set the username" on a dummy URL (steps 2.-4.) is this percent-encoding.
result<std::string> canonicalize_username(std::string_view value) {
  return url_detail::percent_encode(utf8_lossy(value), url_detail::encode_set::userinfo);
}

// URL Pattern Standard, 3.1 Encoding callbacks, "canonicalize a password":
// https://urlpattern.spec.whatwg.org/#canonicalize-a-password
// "Set the password" on a dummy URL (steps 2.-4.) is this percent-encoding.
result<std::string> canonicalize_password(std::string_view value) {
  return url_detail::percent_encode(utf8_lossy(value), url_detail::encode_set::userinfo);
}

// URL Pattern Standard, 3.1 Encoding callbacks, "canonicalize a hostname":
// https://urlpattern.spec.whatwg.org/#canonicalize-a-hostname
result<std::string> canonicalize_hostname(std::string_view value) {
  if (value.empty()) return std::string();
  // 2.-3.
  auto parsed = url_detail::basic_url_parse(value, nullptr, &dummy_url(), parser_state::hostname);
  // 4.
  if (!parsed.ok()) return invalid("hostname", value);
  // 5.
  return parsed->host;
}

// URL Pattern Standard, 3.1 Encoding callbacks, "canonicalize an IPv6 hostname":
// https://urlpattern.spec.whatwg.org/#canonicalize-an-ipv6-hostname
result<std::string> canonicalize_ipv6_hostname(std::string_view value) {
  std::string out;
  // 2.
  for (char c : value) {
    // 2.1.
    if (!ascii::is_hex(c) && c != '[' && c != ']' && c != ':') return invalid("IPv6 hostname", value);
    // 2.2.
    out.push_back(ascii::to_lower(c));
  }
  return out;
}

// URL Pattern Standard, 3.1 Encoding callbacks, "canonicalize a port":
// https://urlpattern.spec.whatwg.org/#canonicalize-a-port
result<std::string> canonicalize_port(std::string_view value, std::optional<std::string_view> protocol) {
  if (value.empty()) return std::string();
  // 2.-4.
  // A bare record, so that no scheme's default port is dropped unless the
  // protocol is known.
  url target;
  if (protocol) target.scheme = std::string(*protocol);
  // 5.
  auto parsed = url_detail::basic_url_parse(value, nullptr, &target, parser_state::port);
  // 6.
  if (!parsed.ok()) return invalid("port", value);
  // 7.
  return parsed->port_text();
}

// URL Pattern Standard, 3.1 Encoding callbacks, "canonicalize a pathname":
// https://urlpattern.spec.whatwg.org/#canonicalize-a-pathname
result<std::string> canonicalize_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  // 2.
  const bool leading_slash = value[0] == '/';
  // 3.-4.
  std::string modified = leading_slash ? "" : "/-";
  modified += value;
  // 5.-6.
  url target = dummy_url();
  target.path.clear();
  // 7.
  auto parsed = url_detail::basic_url_parse(modified, nullptr, &target, parser_state::path_start);
  if (!parsed.ok()) return invalid("pathname", value);
  // 8.
  std::string out = parsed->pathname();
  // 9.
  if (!leading_slash) out.erase(0, 2);
  return out;
}

// URL Pattern Standard, 3.1 Encoding callbacks, "canonicalize an opaque pathname":
// https://urlpattern.spec.whatwg.org/#canonicalize-an-opaque-pathname
result<std::string> canonicalize_opaque_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  // 2.-3.
  url target = dummy_url();
  target.has_opaque_path = true;
  target.opaque_path.clear();
  target.path.clear();
  target.host_type = host_kind::none;
  target.host.clear();
  target.scheme = "dummy-opaque";
  // 4.
  auto parsed = url_detail::basic_url_parse(value, nullptr, &target, parser_state::opaque_path);
  // 5.
  if (!parsed.ok()) return invalid("pathname", value);
  // 6.
  return parsed->opaque_path;
}

// URL Pattern Standard, 3.1 Encoding callbacks, "canonicalize a search":
// https://urlpattern.spec.whatwg.org/#canonicalize-a-search
result<std::string> canonicalize_search(std::string_view value) {
  if (value.empty()) return std::string();
  // 2.-3.
  url target = dummy_url();
  target.query = "";
  // 4.
  auto parsed = url_detail::basic_url_parse(value, nullptr, &target, parser_state::query);
  if (!parsed.ok()) return invalid("search", value);
  // 5.
  return parsed->query.value_or("");
}

// URL Pattern Standard, 3.1 Encoding callbacks, "canonicalize a hash":
// https://urlpattern.spec.whatwg.org/#canonicalize-a-hash
result<std::string> canonicalize_hash(std::string_view value) {
  if (value.empty()) return std::string();
  // 2.-3.
  url target = dummy_url();
  target.fragment = "";
  // 4.
  auto parsed = url_detail::basic_url_parse(value, nullptr, &target, parser_state::fragment);
  if (!parsed.ok()) return invalid("hash", value);
  // 5.
  return parsed->fragment.value_or("");
}

}  // namespace zs::urlpattern_detail
