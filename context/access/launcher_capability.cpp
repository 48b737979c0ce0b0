#include "context/access/launcher_capability.hpp"

#include "zolvi/build_settings.hpp"

namespace zolvi {

zs::capability launcher_capability() {
  zs::capability cap;
  cap.windows = {"main", "manageWindow", "chatwindow"};
  cap.webviews = {"*"};
  cap.local = true;
  cap.remote_urls = remote_page_patterns();
  cap.permissions = {
      "core:default",
      "dialog:default",
      "opener:default",
      "os:default",
      "core:window:allow-close",
      "core:window:allow-hide",
      "core:window:allow-show",
      "core:window:allow-set-size",
      "core:webview:allow-create-webview",
      "core:webview:allow-create-webview-window",
      "core:webview:allow-set-webview-size",
      "core:webview:allow-set-webview-zoom",
      "core:webview:allow-webview-close",
      "core:webview:deny-internal-toggle-devtools",
  };
  return cap;
}

std::vector<std::string> remote_page_patterns() {
  std::vector<std::string> patterns;
  for (auto pattern : build::remote_page_patterns) patterns.emplace_back(pattern);
  return patterns;
}

zs::resolved_access_list build_resolved_access_list(const zs::permission_catalogue& catalogue) {
  return zs::resolve_capability(launcher_capability(), catalogue);
}

}  // namespace zolvi
