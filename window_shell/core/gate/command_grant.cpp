#include "window_shell/core/gate/command_grant.hpp"

#include <algorithm>

namespace zs {

bool origin_matches(const call_origin& grant, const page_origin& call) {
  if (grant.is_local() || call.is_local()) return grant.is_local() && call.is_local();
  return grant.pattern->test(*call.remote_address);
}

bool command_grant::admits(std::string_view window_label, std::string_view webview_label,
                           const page_origin& origin) const {
  if (!origin_matches(call_origin, origin)) return false;
  auto admits_label = [](std::string_view label) {
    return [label](const glob_pattern& p) { return p.matches(label); };
  };
  return std::any_of(webview_patterns.begin(), webview_patterns.end(), admits_label(webview_label)) ||
         std::any_of(window_patterns.begin(), window_patterns.end(), admits_label(window_label));
}

}  // namespace zs
