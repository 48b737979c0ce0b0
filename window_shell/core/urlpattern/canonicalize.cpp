#include "window_shell/core/urlpattern/canonicalize.hpp"

#include "window_shell/core/base/ascii.hpp"
#include "window_shell/core/base/utf8.hpp"
#include "window_shell/core/url/basic_parser.hpp"
#include "window_shell/core/url/percent_encoding.hpp"

namespace zs::urlpattern_detail {
namespace {

using url_detail::parser_state;

const url& dummy_url() {
  static const url dummy = *url_detail::basic_url_parse("https://dummy.invalid/", nullptr);
  return dummy;
}

error invalid(const char* component, std::string_view value) {
  return error{std::string("invalid ") + component + " \"" + std::string(value) + "\""};
}

}  // namespace

result<std::string> canonicalize_protocol(std::string_view value) {
  if (value.empty()) return std::string();
  auto parsed = url_detail::basic_url_parse(std::string(value) + "://dummy.invalid/", nullptr);
  if (!parsed.ok()) return invalid("protocol", value);
  return parsed->scheme;
}

result<std::string> canonicalize_username(std::string_view value) {
  return url_detail::percent_encode(utf8_lossy(value), url_detail::encode_set::userinfo);
}

result<std::string> canonicalize_password(std::string_view value) {
  return url_detail::percent_encode(utf8_lossy(value), url_detail::encode_set::userinfo);
}

result<std::string> canonicalize_hostname(std::string_view value) {
  if (value.empty()) return std::string();
  auto parsed = url_detail::basic_url_parse(value, nullptr, &dummy_url(), parser_state::hostname);
  if (!parsed.ok()) return invalid("hostname", value);
  return parsed->host;
}

result<std::string> canonicalize_ipv6_hostname(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (!ascii::is_hex(c) && c != '[' && c != ']' && c != ':') return invalid("IPv6 hostname", value);
    out.push_back(ascii::to_lower(c));
  }
  return out;
}

result<std::string> canonicalize_port(std::string_view value, std::optional<std::string_view> protocol) {
  if (value.empty()) return std::string();
  // A bare record, so that no scheme's default port is dropped unless the
  // protocol is known.
  url target;
  if (protocol) target.scheme = std::string(*protocol);
  auto parsed = url_detail::basic_url_parse(value, nullptr, &target, parser_state::port);
  if (!parsed.ok()) return invalid("port", value);
  return parsed->port_text();
}

result<std::string> canonicalize_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  const bool leading_slash = value[0] == '/';
  std::string modified = leading_slash ? "" : "/-";
  modified += value;
  url target = dummy_url();
  target.path.clear();
  auto parsed = url_detail::basic_url_parse(modified, nullptr, &target, parser_state::path_start);
  if (!parsed.ok()) return invalid("pathname", value);
  std::string out = parsed->pathname();
  if (!leading_slash) out.erase(0, 2);
  return out;
}

result<std::string> canonicalize_opaque_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  url target = dummy_url();
  target.has_opaque_path = true;
  target.opaque_path.clear();
  target.path.clear();
  target.host_type = host_kind::none;
  target.host.clear();
  target.scheme = "zolvi-opaque";
  auto parsed = url_detail::basic_url_parse(value, nullptr, &target, parser_state::opaque_path);
  if (!parsed.ok()) return invalid("pathname", value);
  return parsed->opaque_path;
}

result<std::string> canonicalize_search(std::string_view value) {
  if (value.empty()) return std::string();
  url target = dummy_url();
  target.query = "";
  auto parsed = url_detail::basic_url_parse(value, nullptr, &target, parser_state::query);
  if (!parsed.ok()) return invalid("search", value);
  return parsed->query.value_or("");
}

result<std::string> canonicalize_hash(std::string_view value) {
  if (value.empty()) return std::string();
  url target = dummy_url();
  target.fragment = "";
  auto parsed = url_detail::basic_url_parse(value, nullptr, &target, parser_state::fragment);
  if (!parsed.ok()) return invalid("hash", value);
  return parsed->fragment.value_or("");
}

}  // namespace zs::urlpattern_detail
