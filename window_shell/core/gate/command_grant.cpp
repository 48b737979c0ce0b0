/*
 * Decides whether one grant admits a call: the origin test comes first, then the web-view patterns
 * or the window patterns, and a pattern list admits when any of its glob patterns matches.
 */
#include "window_shell/core/gate/command_grant.hpp"

#include <algorithm>

namespace zs {

bool origin_matches(const call_origin& grant, const page_origin& call) {
  // If either side is local, both must be, so a local grant never admits a remote page and a
  // remote grant never admits a local one.
  if (grant.is_local() || call.is_local()) return grant.is_local() && call.is_local();
  return grant.pattern->test(*call.remote_address);
}

const std::vector<glob_pattern>& label_patterns::none() {
  static const std::vector<glob_pattern> empty;
  return empty;
}

bool label_patterns::admits(std::string_view label) const {
  return std::any_of(begin(), end(), [label](const glob_pattern& p) { return p.matches(label); });
}

bool command_grant::admits(std::string_view window_label, std::string_view webview_label,
                           const page_origin& origin) const {
  if (!origin_matches(call_origin, origin)) return false;
  return webview_patterns.admits(webview_label) || window_patterns.admits(window_label);
}

}  // namespace zs
