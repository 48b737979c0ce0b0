/*
 * Decides where a page's request for a new window goes: an application window, the system's
 * default program, or nowhere with a console line. window_page_rules holds the program's own
 * origin and the remote patterns from the access list, each pattern once. decide_new_window asks
 * the rules first and falls back to scheme checks only for addresses they do not admit.
 */
#include "window_shell/core/page_windows/new_window_policy.hpp"

#include <algorithm>
#include <utility>

#include "window_shell/core/base/utf8.hpp"

namespace zs {
namespace {

constexpr std::size_t quoted_address_bytes = 256;

bool is_blank(const url& address) {
  return address.scheme == "about" && address.has_opaque_path && address.opaque_path == "blank";
}

new_window_decision refuse(std::string refusal) { return {new_window_answer::refused, {}, std::move(refusal)}; }

}  // namespace

window_page_rules::window_page_rules(own_origin own, std::vector<std::shared_ptr<const url_pattern>> remote_patterns)
    : own_(std::move(own)), remote_patterns_(std::move(remote_patterns)) {}

window_page_rules window_page_rules::from_access(const access_authority& access, own_origin own) {
  std::vector<std::shared_ptr<const url_pattern>> patterns;
  std::vector<std::string> seen;
  for (const auto& [command, grants] : access.granted_commands) {
    for (const auto& grant : grants) {
      const auto& origin = grant.call_origin;
      if (origin.is_local()) continue;
      // Patterns are deduplicated by their text, so a pattern granted to several commands is
      // tested once.
      if (std::find(seen.begin(), seen.end(), origin.pattern_text) != seen.end()) continue;
      seen.push_back(origin.pattern_text);
      patterns.push_back(origin.pattern);
    }
  }
  return window_page_rules(std::move(own), std::move(patterns));
}

bool window_page_rules::admits(const url& address) const {
  if (decide_page_origin(address, own_).is_local()) return true;
  return std::any_of(remote_patterns_.begin(), remote_patterns_.end(),
                     [&address](const std::shared_ptr<const url_pattern>& p) { return p->test(address); });
}

new_window_decision decide_new_window(std::string_view requested, std::string_view opener_address,
                                      const window_page_rules& rules) {
  // window.open() with no address asks for an empty window, which is handled as about:blank.
  const std::string_view text = requested.empty() ? std::string_view("about:blank") : requested;
  auto parsed = parse_url(text);
  if (!parsed.ok())
    return refuse("window not opened: " + console_address(text) + " is not an address (" + parsed.failure().text + ")");
  const url& address = parsed.value();
  if (is_blank(address)) {
    // An empty window is judged by its opener's address; an opener address that does not parse
    // refuses it.
    auto opener = parse_url(opener_address);
    if (opener.ok() && rules.admits(opener.value())) return {new_window_answer::related_window, "about:blank", {}};
    return refuse(
        "window not opened: a page that is not the program's own and that no pattern admits opens no "
        "empty windows");
  }
  // Admission is tested before the scheme, so an admitted https page opens in a related window
  // rather than the default program.
  if (rules.admits(address)) return {new_window_answer::related_window, address.href(), {}};
  const std::string& scheme = address.scheme;
  if (scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel")
    return {new_window_answer::default_handler, address.href(), {}};
  return refuse("window not opened on " + console_address(address.href()) +
                ": a new window opens only on an http, https, mailto or tel address");
}

std::string console_address(std::string_view address) {
  if (address.size() <= quoted_address_bytes) return "`" + std::string(address) + "`";
  // Cuts at a code point boundary: a code point that would pass 256 bytes is left out whole.
  // Example: a 300-byte address whose byte 255 starts a 3-byte character stops at 255 bytes, then
  // gets the ellipsis.
  std::size_t end = 0;
  while (end < address.size()) {
    const auto step = decode_utf8_step(address, end);
    if (end + step.length > quoted_address_bytes) break;
    end += step.length;
  }
  return "`" + std::string(address.substr(0, end)) + "…`";
}

}  // namespace zs
