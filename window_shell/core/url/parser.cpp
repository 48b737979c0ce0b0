#include <string>

#include "window_shell/core/base/ascii.hpp"
#include "window_shell/core/base/utf8.hpp"
#include "window_shell/core/url/basic_parser.hpp"
#include "window_shell/core/url/host.hpp"
#include "window_shell/core/url/percent_encoding.hpp"

namespace zs {
namespace url_detail {
namespace {

using ascii::is_alpha;
using ascii::is_digit;
using ascii::to_lower;

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}
bool is_normalized_windows_drive_letter(std::string_view s) { return s.size() == 2 && is_alpha(s[0]) && s[1] == ':'; }
bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  char c = s[2];
  return c == '/' || c == '\\' || c == '?' || c == '#';
}

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (to_lower(a[i]) != to_lower(b[i])) return false;
  return true;
}
bool is_single_dot(std::string_view s) { return s == "." || iequals(s, "%2e"); }
bool is_double_dot(std::string_view s) {
  return s == ".." || iequals(s, ".%2e") || iequals(s, "%2e.") || iequals(s, "%2e%2e");
}

void shorten_path(url& u) {
  if (u.scheme == "file" && u.path.size() == 1 && is_normalized_windows_drive_letter(u.path[0])) return;
  if (!u.path.empty()) u.path.pop_back();
}

bool includes_credentials(const url& u) { return !u.username.empty() || !u.password.empty(); }

void set_host(url& u, parsed_host h) {
  u.host_type = h.kind;
  u.host = std::move(h.serialized);
}

// Leading and trailing C0 controls and spaces go; tabs and newlines go
// everywhere; ill-formed UTF-8 becomes U+FFFD.
std::string prepare_input(std::string_view in, bool trim) {
  if (trim) {
    while (!in.empty() && static_cast<unsigned char>(in.front()) <= 0x20) in.remove_prefix(1);
    while (!in.empty() && static_cast<unsigned char>(in.back()) <= 0x20) in.remove_suffix(1);
  }
  std::string out;
  out.reserve(in.size());
  for (char c : in)
    if (c != '\t' && c != '\n' && c != '\r') out.push_back(c);
  return utf8_lossy(out);
}

}  // namespace

result<url> basic_url_parse(std::string_view raw_input, const url* base, const url* target,
                            std::optional<parser_state> state_override) {
  using S = parser_state;
  url u;
  if (state_override && target) u = *target;
  const std::string input = prepare_input(raw_input, !state_override);
  const bool overridden = state_override.has_value();
  S state = state_override.value_or(S::scheme_start);
  std::string buffer;
  bool at_sign_seen = false, inside_brackets = false, password_token_seen = false;
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(input.size());
  constexpr int eof = -1;

  for (std::ptrdiff_t p = 0;; ++p) {
    const int c = p < n && p >= 0 ? static_cast<unsigned char>(input[p]) : eof;
    auto remaining = [&]() -> std::string_view {
      return p + 1 < n ? std::string_view(input).substr(p + 1) : std::string_view();
    };
    const bool special = u.is_special();
    switch (state) {
      case S::scheme_start:
        if (c != eof && is_alpha(c)) {
          buffer.push_back(to_lower(static_cast<char>(c)));
          state = S::scheme;
        } else if (!overridden) {
          state = S::no_scheme;
          --p;
        } else {
          return error{"invalid-scheme"};
        }
        break;

      case S::scheme:
        if (c != eof && (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.')) {
          buffer.push_back(to_lower(static_cast<char>(c)));
        } else if (c == ':') {
          if (overridden) {
            // Only whole-URL parsing and component canonicalization use this
            // parser; a scheme change through an override is not supported.
            return error{"invalid-scheme"};
          }
          u.scheme = buffer;
          buffer.clear();
          if (u.scheme == "file") {
            state = S::file;
          } else if (u.is_special() && base && base->scheme == u.scheme) {
            state = S::special_relative_or_authority;
          } else if (u.is_special()) {
            state = S::special_authority_slashes;
          } else if (!remaining().empty() && remaining()[0] == '/') {
            state = S::path_or_authority;
            ++p;
          } else {
            u.has_opaque_path = true;
            u.opaque_path.clear();
            state = S::opaque_path;
          }
        } else if (!overridden) {
          buffer.clear();
          state = S::no_scheme;
          p = -1;
        } else {
          return error{"invalid-scheme"};
        }
        break;

      case S::no_scheme:
        if (!base || (base->has_opaque_path && c != '#')) return error{"missing-scheme-non-relative-URL"};
        if (base->has_opaque_path && c == '#') {
          u.scheme = base->scheme;
          u.has_opaque_path = true;
          u.opaque_path = base->opaque_path;
          u.query = base->query;
          u.fragment = "";
          state = S::fragment;
        } else if (base->scheme != "file") {
          state = S::relative;
          --p;
        } else {
          state = S::file;
          --p;
        }
        break;

      case S::special_relative_or_authority:
        if (c == '/' && !remaining().empty() && remaining()[0] == '/') {
          state = S::special_authority_ignore_slashes;
          ++p;
        } else {
          state = S::relative;
          --p;
        }
        break;

      case S::path_or_authority:
        if (c == '/') {
          state = S::authority;
        } else {
          state = S::path;
          --p;
        }
        break;

      case S::relative:
        u.scheme = base->scheme;
        if (c == '/' || (u.is_special() && c == '\\')) {
          state = S::relative_slash;
        } else {
          u.username = base->username;
          u.password = base->password;
          u.host_type = base->host_type;
          u.host = base->host;
          u.port = base->port;
          u.path = base->path;
          u.query = base->query;
          if (c == '?') {
            u.query = "";
            state = S::query;
          } else if (c == '#') {
            u.fragment = "";
            state = S::fragment;
          } else if (c != eof) {
            u.query.reset();
            shorten_path(u);
            state = S::path;
            --p;
          }
        }
        break;

      case S::relative_slash:
        if (special && (c == '/' || c == '\\')) {
          state = S::special_authority_ignore_slashes;
        } else if (c == '/') {
          state = S::authority;
        } else {
          u.username = base->username;
          u.password = base->password;
          u.host_type = base->host_type;
          u.host = base->host;
          u.port = base->port;
          state = S::path;
          --p;
        }
        break;

      case S::special_authority_slashes:
        if (c == '/' && !remaining().empty() && remaining()[0] == '/') {
          state = S::special_authority_ignore_slashes;
          ++p;
        } else {
          state = S::special_authority_ignore_slashes;
          --p;
        }
        break;

      case S::special_authority_ignore_slashes:
        if (c != '/' && c != '\\') {
          state = S::authority;
          --p;
        }
        break;

      case S::authority:
        if (c == '@') {
          if (at_sign_seen) buffer.insert(0, "%40");
          at_sign_seen = true;
          for (char bc : buffer) {
            if (bc == ':' && !password_token_seen) {
              password_token_seen = true;
              continue;
            }
            percent_encode_append(password_token_seen ? u.password : u.username, std::string_view(&bc, 1),
                                  encode_set::userinfo);
          }
          buffer.clear();
        } else if (c == eof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          if (at_sign_seen && buffer.empty()) return error{"host-missing"};
          p -= static_cast<std::ptrdiff_t>(buffer.size()) + 1;
          buffer.clear();
          state = S::host;
        } else {
          buffer.push_back(static_cast<char>(c));
        }
        break;

      case S::host:
      case S::hostname:
        if (overridden && u.scheme == "file") {
          --p;
          state = S::file_host;
        } else if (c == ':' && !inside_brackets) {
          if (buffer.empty()) return error{"host-missing"};
          if (overridden && *state_override == S::hostname) return error{"host-invalid-code-point"};
          ZS_TRY(h, parse_host(buffer, !special));
          set_host(u, std::move(*h));
          buffer.clear();
          state = S::port;
        } else if (c == eof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          --p;
          if (special && buffer.empty()) return error{"host-missing"};
          if (overridden && buffer.empty() && (includes_credentials(u) || u.port)) return error{"host-missing"};
          ZS_TRY(h, parse_host(buffer, !special));
          set_host(u, std::move(*h));
          buffer.clear();
          state = S::path_start;
          if (overridden) return u;
        } else {
          if (c == '[') inside_brackets = true;
          if (c == ']') inside_brackets = false;
          buffer.push_back(static_cast<char>(c));
        }
        break;

      case S::port:
        if (c != eof && is_digit(c)) {
          buffer.push_back(static_cast<char>(c));
        } else if (c == eof || c == '/' || c == '?' || c == '#' || (special && c == '\\') || overridden) {
          if (!buffer.empty()) {
            std::uint32_t port = 0;
            for (char d : buffer) {
              port = port * 10 + static_cast<std::uint32_t>(d - '0');
              if (port > 65535) return error{"port-out-of-range"};
            }
            auto def = default_port(u.scheme);
            if (def && *def == port)
              u.port.reset();
            else
              u.port = static_cast<std::uint16_t>(port);
            buffer.clear();
            if (overridden) return u;
          }
          if (overridden) return error{"port-invalid"};
          state = S::path_start;
          --p;
        } else {
          return error{"port-invalid"};
        }
        break;

      case S::file:
        u.scheme = "file";
        u.host_type = host_kind::empty;
        u.host.clear();
        if (c == '/' || c == '\\') {
          state = S::file_slash;
        } else if (base && base->scheme == "file") {
          u.host_type = base->host_type;
          u.host = base->host;
          u.path = base->path;
          u.query = base->query;
          if (c == '?') {
            u.query = "";
            state = S::query;
          } else if (c == '#') {
            u.fragment = "";
            state = S::fragment;
          } else if (c != eof) {
            u.query.reset();
            if (!starts_with_windows_drive_letter(std::string_view(input).substr(p)))
              shorten_path(u);
            else
              u.path.clear();
            state = S::path;
            --p;
          }
        } else {
          state = S::path;
          --p;
        }
        break;

      case S::file_slash:
        if (c == '/' || c == '\\') {
          state = S::file_host;
        } else {
          if (base && base->scheme == "file") {
            u.host_type = base->host_type;
            u.host = base->host;
            if (!starts_with_windows_drive_letter(std::string_view(input).substr(p < n ? p : n)) &&
                !base->path.empty() && is_normalized_windows_drive_letter(base->path[0]))
              u.path.push_back(base->path[0]);
          }
          state = S::path;
          --p;
        }
        break;

      case S::file_host:
        if (c == eof || c == '/' || c == '\\' || c == '?' || c == '#') {
          --p;
          if (!overridden && is_windows_drive_letter(buffer)) {
            state = S::path;
          } else if (buffer.empty()) {
            u.host_type = host_kind::empty;
            u.host.clear();
            if (overridden) return u;
            state = S::path_start;
          } else {
            ZS_TRY(h, parse_host(buffer, !special));
            if (h->serialized == "localhost") {
              h->kind = host_kind::empty;
              h->serialized.clear();
            }
            set_host(u, std::move(*h));
            if (overridden) return u;
            buffer.clear();
            state = S::path_start;
          }
        } else {
          buffer.push_back(static_cast<char>(c));
        }
        break;

      case S::path_start:
        if (special) {
          state = S::path;
          if (c != '/' && c != '\\') --p;
        } else if (!overridden && c == '?') {
          u.query = "";
          state = S::query;
        } else if (!overridden && c == '#') {
          u.fragment = "";
          state = S::fragment;
        } else if (c != eof) {
          state = S::path;
          if (c != '/') --p;
        } else if (overridden && !u.has_host()) {
          u.path.emplace_back();
        }
        break;

      case S::path:
        if (c == eof || c == '/' || (special && c == '\\') || (!overridden && (c == '?' || c == '#'))) {
          const bool slash = c == '/' || (special && c == '\\');
          if (is_double_dot(buffer)) {
            shorten_path(u);
            if (!slash) u.path.emplace_back();
          } else if (is_single_dot(buffer) && !slash) {
            u.path.emplace_back();
          } else if (!is_single_dot(buffer)) {
            if (u.scheme == "file" && u.path.empty() && is_windows_drive_letter(buffer)) buffer[1] = ':';
            u.path.push_back(buffer);
          }
          buffer.clear();
          if (c == '?') {
            u.query = "";
            state = S::query;
          }
          if (c == '#') {
            u.fragment = "";
            state = S::fragment;
          }
        } else {
          char ch = static_cast<char>(c);
          percent_encode_append(buffer, std::string_view(&ch, 1), encode_set::path);
        }
        break;

      case S::opaque_path:
        if (c == '?') {
          u.query = "";
          state = S::query;
        } else if (c == '#') {
          u.fragment = "";
          state = S::fragment;
        } else if (c == ' ') {
          // A space right before the query or fragment is kept visible, so
          // that removing those later cannot leave a trailing space.
          std::string_view rest = remaining();
          if (!rest.empty() && (rest[0] == '?' || rest[0] == '#'))
            u.opaque_path += "%20";
          else
            u.opaque_path.push_back(' ');
        } else if (c != eof) {
          char ch = static_cast<char>(c);
          percent_encode_append(u.opaque_path, std::string_view(&ch, 1), encode_set::c0_control);
        }
        break;

      case S::query:
        if ((!overridden && c == '#') || c == eof) {
          if (!u.query) u.query = "";
          percent_encode_append(*u.query, buffer, special ? encode_set::special_query : encode_set::query);
          buffer.clear();
          if (c == '#') {
            u.fragment = "";
            state = S::fragment;
          }
        } else {
          buffer.push_back(static_cast<char>(c));
        }
        break;

      case S::fragment:
        if (c != eof) {
          if (!u.fragment) u.fragment = "";
          char ch = static_cast<char>(c);
          percent_encode_append(*u.fragment, std::string_view(&ch, 1), encode_set::fragment);
        }
        break;
    }
    if (p >= n) break;
  }
  return u;
}

}  // namespace url_detail

result<url> parse_url(std::string_view input, const url* base) { return url_detail::basic_url_parse(input, base); }

result<url> parse_url(std::string_view input, std::string_view base) {
  ZS_TRY(b, url_detail::basic_url_parse(base, nullptr));
  return url_detail::basic_url_parse(input, &*b);
}

}  // namespace zs
