#include "window_shell/gtk/cookie_policy.hpp"

#include "window_shell/core/app/cookie_policy.hpp"

namespace zs::gtk {

void apply_cookie_policy(WebKitCookieManager* cookies) {
  // WebKit's default refuses other sites' cookies (see the core's rule for
  // why that loses the service's own); intelligent tracking prevention stays
  // off, as it is by default.
  webkit_cookie_manager_set_accept_policy(cookies, web_view_other_site_cookies == other_site_cookies::kept
                                                       ? WEBKIT_COOKIE_POLICY_ACCEPT_ALWAYS
                                                       : WEBKIT_COOKIE_POLICY_ACCEPT_NO_THIRD_PARTY);
}

}  // namespace zs::gtk
