// The core's cookie rule on a WebKit cookie manager.
#pragma once
#include <webkit2/webkit2.h>

namespace zs::gtk {

void apply_cookie_policy(WebKitCookieManager* cookies);

}  // namespace zs::gtk
