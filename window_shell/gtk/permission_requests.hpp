// A web view's permission requests (notifications, camera and microphone,
// location), the state a page reads back (navigator.permissions), and the
// notifications a page may show once allowed, handed to core's permission
// broker and to the desktop's notifications.
#pragma once
#include <webkit2/webkit2.h>

namespace zs::gtk {

class page_services;

void attach_permission_requests(WebKitWebView* view, page_services& services);
// The origins whose notifications WebKit treats as allowed or refused from
// the start, so a page sees its kept answer in Notification.permission.
void attach_notification_permissions(WebKitWebContext* context, page_services& services);

}  // namespace zs::gtk
