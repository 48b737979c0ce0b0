/*
 * Builds url_pattern objects and matches addresses against them. process_init merges a record's
 * components with a base URL's: in pattern mode it escapes the base parts and keeps the given
 * texts, in URL mode it canonicalizes them. make_url_pattern fills the missing components with
 * "*", drops the scheme's default port and compiles all components with fitting encoders and
 * options. exec_checked turns its input into eight component strings, matches each compiled
 * component in order and maps its captures onto the group names. test on a URL skips the
 * components that match anything.
 */
#include "window_shell/core/urlpattern/url_pattern.hpp"

#include "window_shell/core/base/utf8.hpp"
#include "window_shell/core/url/percent_encoding.hpp"
#include "window_shell/core/urlpattern/canonicalize.hpp"
#include "window_shell/core/urlpattern/component.hpp"
#include "window_shell/core/urlpattern/constructor_string_parser.hpp"

namespace zs {
namespace {

using namespace urlpattern_detail;

enum class init_type { pattern, url };

std::optional<std::string>& field(url_pattern_init& init, url_pattern_part p) {
  switch (p) {
    case url_pattern_part::protocol:
      return init.protocol;
    case url_pattern_part::username:
      return init.username;
    case url_pattern_part::password:
      return init.password;
    case url_pattern_part::hostname:
      return init.hostname;
    case url_pattern_part::port:
      return init.port;
    case url_pattern_part::pathname:
      return init.pathname;
    case url_pattern_part::search:
      return init.search;
    case url_pattern_part::hash:
      return init.hash;
  }
  // This is reached only for a value outside the url_pattern_part enumerators.
  return init.hash;
}

// URL Pattern Standard, 3.2 URLPatternInit processing, "process a base URL string":
// https://urlpattern.spec.whatwg.org/#process-a-base-url-string
std::string process_base_url_string(std::string_view input, init_type type) {
  // In pattern mode, base URL text is escaped so that its characters count as literals. For
  // example, a base path "/a(b)" becomes "/a\(b\)". In URL mode it is kept unchanged.
  return type == init_type::pattern ? escape_pattern_string(input) : std::string(input);
}

// URL Pattern Standard, 3.2 URLPatternInit processing, "is an absolute pathname":
// https://urlpattern.spec.whatwg.org/#is-an-absolute-pathname
bool is_absolute_pathname(std::string_view input, init_type type) {
  if (input.empty()) return false;
  if (input[0] == '/') return true;
  if (type == init_type::url) return false;
  if (input.size() < 2) return false;
  // In pattern mode "\\/" and "{/" also count as absolute, since both parse to a leading literal
  // "/".
  return (input[0] == '\\' || input[0] == '{') && input[1] == '/';
}

// URL Pattern Standard, 3.2 URLPatternInit processing, "process a URLPatternInit":
// https://urlpattern.spec.whatwg.org/#process-a-urlpatterninit
// `defaults` holds the eight strings or nulls the algorithm is given.
result<url_pattern_init> process_init(const url_pattern_init& init, init_type type, const url_pattern_init& defaults) {
  // 1.-9.
  url_pattern_init r = defaults;
  // 10.
  std::optional<url> base;
  // 11.
  if (init.base_url) {
    // 11.1.-11.2.
    auto parsed = parse_url(*init.base_url);
    if (!parsed.ok()) return error{"invalid base URL \"" + *init.base_url + "\""};
    base = std::move(*parsed);
    // 11.3.-11.10.
    const bool has_protocol = init.protocol.has_value();
    if (!has_protocol) r.protocol = process_base_url_string(base->scheme, type);
    if (type != init_type::pattern && !has_protocol && !init.hostname && !init.port && !init.username)
      r.username = process_base_url_string(base->username, type);
    if (type != init_type::pattern && !has_protocol && !init.hostname && !init.port && !init.username && !init.password)
      r.password = process_base_url_string(base->password, type);
    if (!has_protocol && !init.hostname) r.hostname = process_base_url_string(base->hostname(), type);
    if (!has_protocol && !init.hostname && !init.port) r.port = process_base_url_string(base->port_text(), type);
    if (!has_protocol && !init.hostname && !init.port && !init.pathname)
      r.pathname = process_base_url_string(base->pathname(), type);
    if (!has_protocol && !init.hostname && !init.port && !init.pathname && !init.search)
      r.search = process_base_url_string(base->query.value_or(""), type);
    if (!has_protocol && !init.hostname && !init.port && !init.pathname && !init.search && !init.hash)
      r.hash = process_base_url_string(base->fragment.value_or(""), type);
  }
  // "process username for init" and the like: a pattern keeps the text, a URL is canonicalized.
  auto canon = [&](const std::optional<std::string>& value, std::optional<std::string>& out,
                   result<std::string> (*fn)(std::string_view)) -> std::optional<error> {
    // A component that was not given keeps whatever the defaults or the base put there.
    if (!value) return std::nullopt;
    if (type == init_type::pattern) {
      out = *value;
      return std::nullopt;
    }
    ZS_TRY(c, fn(*value));
    out = std::move(*c);
    return std::nullopt;
  };
  // 12. "process protocol for init"
  if (init.protocol) {
    std::string stripped = *init.protocol;
    // One trailing ":" is removed, so "https:" and "https" give the same protocol.
    if (!stripped.empty() && stripped.back() == ':') stripped.pop_back();
    if (auto e = canon(stripped, r.protocol, canonicalize_protocol)) return *e;
  }
  // 13.
  if (auto e = canon(init.username, r.username, canonicalize_username)) return *e;
  // 14.
  if (auto e = canon(init.password, r.password, canonicalize_password)) return *e;
  // 15.
  if (auto e = canon(init.hostname, r.hostname, canonicalize_hostname)) return *e;
  // 16.-17. "process port for init"
  if (init.port) {
    if (type == init_type::pattern) {
      r.port = *init.port;
    } else {
      // The port is canonicalized against the protocol already settled, given or inherited, which
      // can be absent.
      ZS_TRY(c,
             canonicalize_port(*init.port, r.protocol ? std::optional<std::string_view>(*r.protocol) : std::nullopt));
      r.port = std::move(*c);
    }
  }
  // 18.
  if (init.pathname) {
    // 18.1.
    std::string pathname = *init.pathname;
    // 18.2.
    if (base && !base->has_opaque_path && !is_absolute_pathname(pathname, type)) {
      std::string base_path = process_base_url_string(base->pathname(), type);
      std::size_t slash = base_path.rfind('/');
      // A relative pathname is joined to the base path up to and including its last "/". For
      // example, the base "/a/b" and the pathname "c" give "/a/c".
      if (slash != std::string::npos) pathname = base_path.substr(0, slash + 1) + pathname;
    }
    // 18.3. "process pathname for init"
    if (type == init_type::pattern) {
      r.pathname = pathname;
    } else {
      // A missing or empty protocol is handled like a special scheme, and gets hierarchical
      // pathname canonicalization.
      const bool special_or_empty = !r.protocol || r.protocol->empty() || is_special_scheme(*r.protocol);
      ZS_TRY(c, special_or_empty ? canonicalize_pathname(pathname) : canonicalize_opaque_pathname(pathname));
      r.pathname = std::move(*c);
    }
  }
  // 19. "process search for init"
  if (init.search) {
    std::string_view v = *init.search;
    // One leading "?" is removed, just as one leading "#" is removed from the hash below.
    if (!v.empty() && v[0] == '?') v.remove_prefix(1);
    if (auto e = canon(std::string(v), r.search, canonicalize_search)) return *e;
  }
  // 20. "process hash for init"
  if (init.hash) {
    std::string_view v = *init.hash;
    if (!v.empty() && v[0] == '#') v.remove_prefix(1);
    if (auto e = canon(std::string(v), r.hash, canonicalize_hash)) return *e;
  }
  // 21.
  return r;
}

// URL Pattern Standard, 1.5 Internals, "hostname pattern is an IPv6 address":
// https://urlpattern.spec.whatwg.org/#hostname-pattern-is-an-ipv6-address
bool is_ipv6_hostname_pattern(std::string_view s) {
  if (s.size() < 2) return false;
  if (s[0] == '[') return true;
  // A hostname pattern counts as IPv6 when it starts with "[", or with "\\[" or "{[" followed by
  // more text.
  return (s[0] == '{' || s[0] == '\\') && s[1] == '[';
}

// Wraps canonicalize_port so that it has the one-argument signature an encoding_callback needs.
result<std::string> port_callback(std::string_view v) { return canonicalize_port(v); }

}  // namespace

// URL Pattern Standard, 1.4 High-level operations, "create", steps 4.-19. (the callers below take steps 1.-3.):
// https://urlpattern.spec.whatwg.org/#url-pattern-create
result<url_pattern> make_url_pattern(const url_pattern_init& init, const url_pattern_options& options) {
  // 4.
  ZS_TRY(processed, process_init(init, init_type::pattern, {}));
  // The defaults given are empty, so a component is filled only if it was given or inherited from
  // the base URL.
  url_pattern_init& p = *processed;
  // 5.
  for (std::size_t i = 0; i < url_pattern_part_count; ++i) {
    auto& f = field(p, static_cast<url_pattern_part>(i));
    // Every component left unset becomes "*", so the dereferences of p.protocol and p.port below
    // always have a value.
    if (!f) f = "*";
  }
  // 6.
  if (is_special_scheme(*p.protocol)) {
    auto def = default_port(*p.protocol);
    // With protocol "https" and port "443" the port pattern becomes "", so an explicit default
    // port and an absent port compile the same way.
    if (def && *p.port == std::to_string(*def)) p.port = "";
  }
  // 7.
  url_pattern out;
  auto compile = [&](url_pattern_part part, const encoding_callback& cb,
                     const pattern_options& o) -> std::optional<error> {
    ZS_TRY(c, url_pattern_component::compile(*field(p, part), cb, o));
    // A component is stored only after it compiles. The first failure returns at once and discards
    // `out`.
    out.parts_[static_cast<std::size_t>(part)] = std::move(*c);
    return std::nullopt;
  };
  // 8.-10.
  if (auto e = compile(url_pattern_part::protocol, canonicalize_protocol, default_options())) return *e;
  if (auto e = compile(url_pattern_part::username, canonicalize_username, default_options())) return *e;
  if (auto e = compile(url_pattern_part::password, canonicalize_password, default_options())) return *e;
  // 11.-12.
  if (auto e = compile(url_pattern_part::hostname,
                       is_ipv6_hostname_pattern(*p.hostname) ? canonicalize_ipv6_hostname : canonicalize_hostname,
                       hostname_options()))
    return *e;
  // 13.
  if (auto e = compile(url_pattern_part::port, port_callback, default_options())) return *e;
  // 14.
  pattern_options compile_options = default_options();
  compile_options.ignore_case = options.ignore_case;
  const auto& protocol = *out.parts_[static_cast<std::size_t>(url_pattern_part::protocol)];
  // 15.
  if (protocol_component_matches_special_scheme(protocol)) {
    pattern_options path_options = pathname_options();
    path_options.ignore_case = options.ignore_case;
    if (auto e = compile(url_pattern_part::pathname, canonicalize_pathname, path_options)) return *e;
  } else {
    // 16.
    if (auto e = compile(url_pattern_part::pathname, canonicalize_opaque_pathname, compile_options)) return *e;
  }
  // 17.-18.
  if (auto e = compile(url_pattern_part::search, canonicalize_search, compile_options)) return *e;
  if (auto e = compile(url_pattern_part::hash, canonicalize_hash, compile_options)) return *e;
  // 19.
  return out;
}

// URL Pattern Standard, 1.4 High-level operations, "create" from a URLPatternInit (step 3.):
// https://urlpattern.spec.whatwg.org/#url-pattern-create
result<url_pattern> parse_url_pattern(const url_pattern_init& init, const url_pattern_options& options) {
  return make_url_pattern(init, options);
}

// URL Pattern Standard, 1.4 High-level operations, "create" from a string (step 2.):
// https://urlpattern.spec.whatwg.org/#url-pattern-create
result<url_pattern> parse_url_pattern(std::string_view pattern, std::optional<std::string_view> base_url,
                                      const url_pattern_options& options) {
  // 2.1.
  ZS_TRY(init, parse_constructor_string(pattern));
  // 2.2.
  if (!base_url && !init->protocol)
    return error{"a relative pattern \"" + std::string(pattern) + "\" needs a base URL"};
  // 2.3.
  if (base_url) init->base_url = std::string(*base_url);
  // 4.-19.
  return make_url_pattern(*init, options);
}

result<url_pattern> parse_remote_page_pattern(std::string_view pattern) {
  ZS_TRY(init, parse_constructor_string(pattern));
  if (!init->protocol) return error{"a relative pattern \"" + std::string(pattern) + "\" needs a base URL"};
  if (!init->pathname || init->pathname->empty() || *init->pathname == "/") init->pathname = "*";
  if (!init->search || init->search->empty()) init->search = "*";
  if (!init->hash || init->hash->empty()) init->hash = "*";
  // A host without a port gets the port pattern "". Combined with default-port removal, this
  // admits only the scheme's default port.
  if (init->hostname && !init->port) init->port = "";
  return make_url_pattern(*init, {});
}

// A default-constructed pattern has no components: it admits nothing.
bool url_pattern::compiled() const { return parts_[0] != nullptr; }

// URL Pattern Standard, 1.2 The URLPattern class, the component getters (`protocol` to `hash`):
// https://urlpattern.spec.whatwg.org/#dom-urlpattern-protocol
const std::string& url_pattern::pattern_text(url_pattern_part p) const {
  static const std::string none;
  // The static empty string lets an uncompiled pattern still return a reference that stays valid.
  return compiled() ? parts_[static_cast<std::size_t>(p)]->pattern_string() : none;
}

// URL Pattern Standard, 1.4 High-level operations, "has regexp groups":
// https://urlpattern.spec.whatwg.org/#url-pattern-has-regexp-groups
bool url_pattern::has_regexp_groups() const {
  for (const auto& c : parts_)
    if (c && c->has_regexp_groups()) return true;
  return false;
}

namespace {

// Steps 13.4.-13.11. of "match" (below), one component at a time.
// The eight component inputs of one address, in the standard's order.
std::string input_of(const url& u, url_pattern_part part) {
  switch (part) {
    case url_pattern_part::protocol:
      return u.scheme;
    case url_pattern_part::username:
      return u.username;
    case url_pattern_part::password:
      return u.password;
    case url_pattern_part::hostname:
      return u.hostname();
    case url_pattern_part::port:
      return u.port_text();
    case url_pattern_part::pathname:
      return u.pathname();
    case url_pattern_part::search:
      return u.query.value_or("");
    case url_pattern_part::hash:
      return u.fragment.value_or("");
  }
  return {};
}

// Steps 13.4.-13.11. of "match" (below).
std::array<std::string, url_pattern_part_count> inputs_of(const url& u) {
  std::array<std::string, url_pattern_part_count> values;
  for (std::size_t i = 0; i < url_pattern_part_count; ++i) values[i] = input_of(u, static_cast<url_pattern_part>(i));
  return values;
}

}  // namespace

// URL Pattern Standard, 1.4 High-level operations, "match": https://urlpattern.spec.whatwg.org/#url-pattern-match
// The result leaves out `inputs` (steps 9.-11., 24.).
result<std::optional<url_pattern_result>> url_pattern::exec_checked(const url_pattern_input& input) const {
  // An uncompiled pattern reports no match rather than an error.
  if (!compiled()) return std::optional<url_pattern_result>();
  // 1.-8.
  std::array<std::string, url_pattern_part_count> values;
  // 12.
  if (input.init) {
    // 12.1.
    if (input.base) return error{"a base URL cannot be given with an init record"};
    // 12.2.
    url_pattern_init empty;
    // The defaults are empty strings rather than nulls, so every component the record leaves out
    // becomes "" and not a wildcard.
    for (std::size_t i = 0; i < url_pattern_part_count; ++i) field(empty, static_cast<url_pattern_part>(i)) = "";
    auto applied = process_init(*input.init, init_type::url, empty);
    // A record that fails to canonicalize means no match, not an error.
    if (!applied.ok()) return std::optional<url_pattern_result>();
    // 12.3.-12.10.
    for (std::size_t i = 0; i < url_pattern_part_count; ++i)
      values[i] = utf8_lossy(*field(*applied, static_cast<url_pattern_part>(i)));
  } else {
    // 13.2.1.-13.2.2.
    std::optional<url> base;
    if (input.base) {
      auto b = parse_url(*input.base);
      if (!b.ok()) return std::optional<url_pattern_result>();
      base = std::move(*b);
    }
    // 13.2.3.-13.2.4.
    auto u = parse_url(input.text, base ? &*base : nullptr);
    // An unparsable base URL or input URL also means no match.
    if (!u.ok()) return std::optional<url_pattern_result>();
    // 13.4.-13.11.
    values = inputs_of(*u);
  }
  // 14.-32. A component that does not match ends the match early.
  url_pattern_result out;
  for (std::size_t i = 0; i < url_pattern_part_count; ++i) {
    component_match m = parts_[i]->match(values[i]);
    if (m.result != component_match::outcome::match) return std::optional<url_pattern_result>();
    out.parts[i].input = values[i];
    const auto& names = parts_[i]->group_names();
    // Captures are paired with group names by position. For example, the names {"id", "0"} and the
    // captures {"7", "x"} give id=7 and 0=x.
    for (std::size_t g = 0; g < names.size(); ++g) out.parts[i].groups[names[g]] = m.groups[g];
  }
  // 33.
  return std::optional<url_pattern_result>(std::move(out));
}

// URL Pattern Standard, 1.2 The URLPattern class, `exec(input, baseURL)`:
// https://urlpattern.spec.whatwg.org/#dom-urlpattern-exec
std::optional<url_pattern_result> url_pattern::exec(const url_pattern_input& input) const {
  auto r = exec_checked(input);
  // An error, such as a base URL given with an init record, becomes the same nullopt as a failed
  // match.
  if (!r.ok()) return std::nullopt;
  return std::move(*r);
}

// URL Pattern Standard, 1.2 The URLPattern class, `test(input, baseURL)`:
// https://urlpattern.spec.whatwg.org/#dom-urlpattern-test
bool url_pattern::test(const url_pattern_input& input) const { return exec(input).has_value(); }

// "match" (1.4 High-level operations) given a URL, steps 13.3.-22., without the groups.
bool url_pattern::test(const url& address) const {
  if (!compiled()) return false;
  // Only the components that can refuse are made into texts.
  for (std::size_t i = 0; i < url_pattern_part_count; ++i) {
    // A component that matches everything is skipped, so its input string is never built.
    if (parts_[i]->matches_any_url_component()) continue;
    if (!parts_[i]->test(input_of(address, static_cast<url_pattern_part>(i)))) return false;
  }
  return true;
}

}  // namespace zs
