/*
 * Runs the basic URL parser as one loop over the prepared input. The loop has a position p and a
 * state; each state reads one character, may switch states, and either steps p back to read that
 * character again in the new state or moves p forward past a character it looked ahead at. A
 * single url u and a text buffer collect the components. With a state override, u starts as a copy
 * of the target and the loop returns as soon as the overridden component is set. parse_url wraps
 * the parser, either with a parsed base or with a base given as text.
 */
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

// URL Standard, 4.2 URL miscellaneous, "Windows drive letter": https://url.spec.whatwg.org/#windows-drive-letter
bool is_windows_drive_letter(std::string_view s) {
  // Both "C:" and "C|" count as drive letters; only the ':' form counts as normalized.
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}
// URL Standard, 4.2 URL miscellaneous, "normalized Windows drive letter":
// https://url.spec.whatwg.org/#normalized-windows-drive-letter
bool is_normalized_windows_drive_letter(std::string_view s) { return s.size() == 2 && is_alpha(s[0]) && s[1] == ':'; }
// URL Standard, 4.2 URL miscellaneous, "starts with a Windows drive letter":
// https://url.spec.whatwg.org/#start-with-a-windows-drive-letter
bool starts_with_windows_drive_letter(std::string_view s) {
  // "C:/x" and "C:" count; "C:x" does not, because the third character must end the segment.
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  char c = s[2];
  return c == '/' || c == '\\' || c == '?' || c == '#';
}

// The comparison ignores ASCII case, so "%2E" and "%2e" both match.
bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (to_lower(a[i]) != to_lower(b[i])) return false;
  return true;
}
// URL Standard, 4.1 URL representation, "single-dot URL path segment":
// https://url.spec.whatwg.org/#single-dot-path-segment
bool is_single_dot(std::string_view s) { return s == "." || iequals(s, "%2e"); }
// URL Standard, 4.1 URL representation, "double-dot URL path segment":
// https://url.spec.whatwg.org/#double-dot-path-segment
bool is_double_dot(std::string_view s) {
  // Every mix of '.' and "%2e" in either case counts, so ".%2E" is a double dot.
  return s == ".." || iequals(s, ".%2e") || iequals(s, "%2e.") || iequals(s, "%2e%2e");
}

// URL Standard, 4.2 URL miscellaneous, "shorten a url's path": https://url.spec.whatwg.org/#shorten-a-urls-path
void shorten_path(url& u) {
  // A file path made only of a normalized drive such as "C:" keeps it, so ".." cannot climb above
  // the drive.
  if (u.scheme == "file" && u.path.size() == 1 && is_normalized_windows_drive_letter(u.path[0])) return;
  if (!u.path.empty()) u.path.pop_back();
}

// URL Standard, 4.2 URL miscellaneous, "includes credentials": https://url.spec.whatwg.org/#include-credentials
bool includes_credentials(const url& u) { return !u.username.empty() || !u.password.empty(); }

// Sets the host kind and its serialized text together, so they always describe the same host.
void set_host(url& u, parsed_host h) {
  u.host_type = h.kind;
  u.host = std::move(h.serialized);
}

// Steps 1.2.-1.3. and 2.-3. of the basic URL parser, which takes a scalar value string:
// Leading and trailing C0 controls and spaces go; tabs and newlines go
// everywhere; ill-formed UTF-8 becomes U+FFFD.
std::string prepare_input(std::string_view in, bool trim) {
  // Trimming is done only when no state override is given, as the call below shows.
  if (trim) {
    while (!in.empty() && static_cast<unsigned char>(in.front()) <= 0x20) in.remove_prefix(1);
    while (!in.empty() && static_cast<unsigned char>(in.back()) <= 0x20) in.remove_suffix(1);
  }
  std::string out;
  out.reserve(in.size());
  for (char c : in)
    if (c != '\t' && c != '\n' && c != '\r') out.push_back(c);
  // Tabs and newlines are removed first, then ill-formed UTF-8 is replaced.
  return utf8_lossy(out);
}

}  // namespace

// URL Standard, 4.4 URL parsing, "basic URL parser": https://url.spec.whatwg.org/#concept-basic-url-parser
result<url> basic_url_parse(std::string_view raw_input, const url* base, const url* target,
                            std::optional<parser_state> state_override) {
  using S = parser_state;
  // 1.1. (a given url is copied in)
  url u;
  // Without an override, a fresh url is used and target is ignored.
  if (state_override && target) u = *target;
  // 1.2.-1.3., 2.-3.
  const std::string input = prepare_input(raw_input, !state_override);
  const bool overridden = state_override.has_value();
  // 4.
  S state = state_override.value_or(S::scheme_start);
  // 6.-7.
  std::string buffer;
  bool at_sign_seen = false, inside_brackets = false, password_token_seen = false;
  // p is signed so that it can be set to -1 and then step back to 0.
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(input.size());
  constexpr int eof = -1;

  // 8.-9.
  for (std::ptrdiff_t p = 0;; ++p) {
    // Any position at or past the end, or negative, reads as eof.
    const int c = p < n && p >= 0 ? static_cast<unsigned char>(input[p]) : eof;
    // The text after the current character, used for one-character lookahead.
    auto remaining = [&]() -> std::string_view {
      return p + 1 < n ? std::string_view(input).substr(p + 1) : std::string_view();
    };
    // special is computed afresh on each step, so a scheme set in this step affects the next
    // character.
    const bool special = u.is_special();
    switch (state) {
      // scheme start state
      case S::scheme_start:
        if (c != eof && is_alpha(c)) {
          buffer.push_back(to_lower(static_cast<char>(c)));
          state = S::scheme;
        } else if (!overridden) {
          state = S::no_scheme;
          // Stepping back here and forward at the end of the loop makes the no-scheme state read
          // this same character.
          --p;
        } else {
          return error{"invalid-scheme"};
        }
        break;

      // scheme state
      case S::scheme:
        // 1.
        if (c != eof && (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.')) {
          buffer.push_back(to_lower(static_cast<char>(c)));
        } else if (c == ':') {
          if (overridden) {
            // Only whole-URL parsing and component canonicalization use this
            // parser; a scheme change through an override is not supported.
            return error{"invalid-scheme"};
          }
          // 2.2.
          u.scheme = buffer;
          buffer.clear();
          // 2.5.-2.9.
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
            // A non-special scheme not followed by '/' gets an opaque path.
            u.has_opaque_path = true;
            u.opaque_path.clear();
            state = S::opaque_path;
          }
        } else if (!overridden) {
          buffer.clear();
          state = S::no_scheme;
          // Setting p to -1 restarts the loop at 0 with an empty buffer, so the whole input is
          // parsed again as a relative reference.
          p = -1;
        } else {
          return error{"invalid-scheme"};
        }
        break;

      // no scheme state
      case S::no_scheme:
        // 1.
        if (!base || (base->has_opaque_path && c != '#')) return error{"missing-scheme-non-relative-URL"};
        // 2.-4.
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

      // special relative or authority state
      case S::special_relative_or_authority:
        // The current '/' and the lookahead '/' are both consumed; anything else is parsed again
        // as a relative reference.
        if (c == '/' && !remaining().empty() && remaining()[0] == '/') {
          state = S::special_authority_ignore_slashes;
          ++p;
        } else {
          state = S::relative;
          --p;
        }
        break;

      // path or authority state
      case S::path_or_authority:
        if (c == '/') {
          state = S::authority;
        } else {
          state = S::path;
          --p;
        }
        break;

      // relative state
      case S::relative:
        // 2.
        u.scheme = base->scheme;
        // 3.-4.
        if (c == '/' || (u.is_special() && c == '\\')) {
          state = S::relative_slash;
        } else {
          // 5.1.
          u.username = base->username;
          u.password = base->password;
          u.host_type = base->host_type;
          u.host = base->host;
          u.port = base->port;
          u.path = base->path;
          u.query = base->query;
          // 5.2.-5.4.
          if (c == '?') {
            u.query = "";
            state = S::query;
          } else if (c == '#') {
            u.fragment = "";
            state = S::fragment;
          } else if (c != eof) {
            // Any other character drops the base query and the base's last segment. Base path
            // [a,b] with input "c" gives [a,c]. At eof everything from the base is kept except its
            // fragment.
            u.query.reset();
            shorten_path(u);
            state = S::path;
            --p;
          }
        }
        break;

      // relative slash state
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
          // A single slash: the authority comes from the base, and the path is read fresh from
          // this character.
          --p;
        }
        break;

      // special authority slashes state
      case S::special_authority_slashes:
        if (c == '/' && !remaining().empty() && remaining()[0] == '/') {
          state = S::special_authority_ignore_slashes;
          ++p;
        } else {
          state = S::special_authority_ignore_slashes;
          --p;
        }
        break;

      // special authority ignore slashes state
      case S::special_authority_ignore_slashes:
        // Any number of slashes and backslashes after the scheme is skipped.
        if (c != '/' && c != '\\') {
          state = S::authority;
          --p;
        }
        break;

      // authority state
      case S::authority:
        // 1.
        if (c == '@') {
          // 1.2.-1.3.
          if (at_sign_seen) buffer.insert(0, "%40");
          // A later '@' turns the earlier one into text. In "a@b@h", the first '@' sets the
          // username to "a", and the second makes it "a%40b".
          at_sign_seen = true;
          // 1.4.
          for (char bc : buffer) {
            // Only the first ':' separates the username from the password; later colons are
            // encoded into the password.
            if (bc == ':' && !password_token_seen) {
              password_token_seen = true;
              continue;
            }
            percent_encode_append(password_token_seen ? u.password : u.username, std::string_view(&bc, 1),
                                  encode_set::userinfo);
          }
          buffer.clear();
        } else if (c == eof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          // 2.1.
          if (at_sign_seen && buffer.empty()) return error{"host-missing"};
          // 2.2.
          p -= static_cast<std::ptrdiff_t>(buffer.size()) + 1;
          buffer.clear();
          state = S::host;
        } else {
          buffer.push_back(static_cast<char>(c));
        }
        break;

      // host state, hostname state
      case S::host:
      case S::hostname:
        // 1.
        if (overridden && u.scheme == "file") {
          --p;
          state = S::file_host;
        } else if (c == ':' && !inside_brackets) {
          // 2.1.
          if (buffer.empty()) return error{"host-missing"};
          // 2.2.
          if (overridden && *state_override == S::hostname) return error{"host-invalid-code-point"};
          // 2.3.-2.5.
          ZS_TRY(h, parse_host(buffer, !special));
          set_host(u, std::move(*h));
          buffer.clear();
          state = S::port;
        } else if (c == eof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          // Steps back so that the path-start state sees the terminator.
          --p;
          // 3.1.
          if (special && buffer.empty()) return error{"host-missing"};
          // 3.2.
          if (overridden && buffer.empty() && (includes_credentials(u) || u.port)) return error{"host-missing"};
          // 3.3.-3.5.
          ZS_TRY(h, parse_host(buffer, !special));
          set_host(u, std::move(*h));
          buffer.clear();
          state = S::path_start;
          // 3.6.
          if (overridden) return u;
        } else {
          // 4.
          if (c == '[') inside_brackets = true;
          if (c == ']') inside_brackets = false;
          buffer.push_back(static_cast<char>(c));
        }
        break;

      // port state
      case S::port:
        // 1.
        if (c != eof && is_digit(c)) {
          buffer.push_back(static_cast<char>(c));
        } else if (c == eof || c == '/' || c == '?' || c == '#' || (special && c == '\\') || overridden) {
          // 2.1.
          if (!buffer.empty()) {
            // 2.1.1.-2.1.2. Out of range as soon as a digit takes it past 65535.
            std::uint32_t port = 0;
            for (char d : buffer) {
              port = port * 10 + static_cast<std::uint32_t>(d - '0');
              if (port > 65535) return error{"port-out-of-range"};
            }
            // 2.1.3.
            auto def = default_port(u.scheme);
            if (def && *def == port)
              u.port.reset();
            else
              u.port = static_cast<std::uint16_t>(port);
            buffer.clear();
            // 2.1.5.
            if (overridden) return u;
          }
          // 2.2.
          if (overridden) return error{"port-invalid"};
          // 2.3.
          state = S::path_start;
          // The terminator is read again by the path-start state.
          --p;
        } else {
          return error{"port-invalid"};
        }
        break;

      // file state
      case S::file:
        // 1.-2.
        u.scheme = "file";
        // A file URL starts with an empty host that is replaced only when one is found.
        u.host_type = host_kind::empty;
        u.host.clear();
        // 3.
        if (c == '/' || c == '\\') {
          state = S::file_slash;
        } else if (base && base->scheme == "file") {
          // 4.1.
          u.host_type = base->host_type;
          u.host = base->host;
          u.path = base->path;
          u.query = base->query;
          // 4.2.-4.4.
          if (c == '?') {
            u.query = "";
            state = S::query;
          } else if (c == '#') {
            u.fragment = "";
            state = S::fragment;
          } else if (c != eof) {
            u.query.reset();
            // 4.4.2.-4.4.3.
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

      // file slash state
      case S::file_slash:
        // 1.
        if (c == '/' || c == '\\') {
          state = S::file_host;
        } else {
          // 2.1.
          if (base && base->scheme == "file") {
            u.host_type = base->host_type;
            u.host = base->host;
            // 2.1.2.
            if (!starts_with_windows_drive_letter(std::string_view(input).substr(p < n ? p : n)) &&
                !base->path.empty() && is_normalized_windows_drive_letter(base->path[0]))
              u.path.push_back(base->path[0]);
          }
          state = S::path;
          --p;
        }
        break;

      // file host state
      case S::file_host:
        // 1.
        if (c == eof || c == '/' || c == '\\' || c == '?' || c == '#') {
          --p;
          // 1.1.
          if (!overridden && is_windows_drive_letter(buffer)) {
            state = S::path;
          } else if (buffer.empty()) {
            u.host_type = host_kind::empty;
            u.host.clear();
            if (overridden) return u;
            state = S::path_start;
          } else {
            ZS_TRY(h, parse_host(buffer, !special));
            // 1.3.3.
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

      // path start state
      case S::path_start:
        // A special URL's path always starts here, and a single leading slash or backslash is
        // consumed.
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

      // path state
      case S::path:
        // 1.
        if (c == eof || c == '/' || (special && c == '\\') || (!overridden && (c == '?' || c == '#'))) {
          const bool slash = c == '/' || (special && c == '\\');
          // 1.2.-1.4.
          if (is_double_dot(buffer)) {
            shorten_path(u);
            if (!slash) u.path.emplace_back();
          } else if (is_single_dot(buffer) && !slash) {
            u.path.emplace_back();
          } else if (!is_single_dot(buffer)) {
            // 1.4.1.
            if (u.scheme == "file" && u.path.empty() && is_windows_drive_letter(buffer)) buffer[1] = ':';
            u.path.push_back(buffer);
          }
          buffer.clear();
          // The state changes only after the segment is stored, so the delimiter itself never
          // enters the path.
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
          // Each byte is percent-encoded into the buffer as it is read, so the double-dot checks
          // above see escapes such as "%2e".
          percent_encode_append(buffer, std::string_view(&ch, 1), encode_set::path);
        }
        break;

      // opaque path state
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

      // query state
      case S::query:
        // 2.
        if ((!overridden && c == '#') || c == eof) {
          if (!u.query) u.query = "";
          // 2.1.-2.2.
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

      // fragment state
      case S::fragment:
        // Fragment bytes are encoded one at a time; eof adds nothing.
        if (c != eof) {
          if (!u.fragment) u.fragment = "";
          char ch = static_cast<char>(c);
          percent_encode_append(*u.fragment, std::string_view(&ch, 1), encode_set::fragment);
        }
        break;
    }
    // The loop stops only after eof has been handled at p == n. A state that steps back on eof
    // gets eof again in its new state.
    if (p >= n) break;
  }
  // 10.
  return u;
}

}  // namespace url_detail

// URL Standard, 4.4 URL parsing, "URL parser": https://url.spec.whatwg.org/#concept-url-parser
// Without a blob URL store this is the basic URL parser.
result<url> parse_url(std::string_view input, const url* base) { return url_detail::basic_url_parse(input, base); }

// URL Standard, 6.1 URL class, "API URL parser": https://url.spec.whatwg.org/#api-url-parser
result<url> parse_url(std::string_view input, std::string_view base) {
  // The base text is parsed first, and its failure is returned as it is; the input is then parsed
  // against the result.
  ZS_TRY(b, url_detail::basic_url_parse(base, nullptr));
  return url_detail::basic_url_parse(input, &*b);
}

}  // namespace zs
