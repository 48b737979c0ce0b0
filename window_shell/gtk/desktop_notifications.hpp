// The freedesktop notification service on the session bus
// (org.freedesktop.Notifications): the shell's own notices, and the
// notifications of pages, which share the desktop by the slot rule of
// core/notifications. A click on a page's notification raises and focuses
// the window that sent it and fires the page's click handler.
#pragma once
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "window_shell/core/notifications/desktop_notifier.hpp"

namespace zs::gtk {

struct notification_identity {
  std::string app_name;       // the application's name, shown with each notification
  std::string desktop_entry;  // the application's identifier
  std::string open_label;     // the label of the default action
  // The application's icon, RGBA rows top to bottom (borrowed for the call).
  const unsigned char* icon = nullptr;
  int icon_width = 0;
  int icon_height = 0;
};

class desktop_notifications : public desktop_notifier {
 public:
  // The identity is given once, before the first notification; later calls
  // change nothing.
  virtual void identify(const notification_identity& identity) = 0;
  // Loop thread. A page's notification, already allowed. Takes a reference.
  virtual void show(WebKitWebView* view, WebKitNotification* notification) = 0;
};

std::shared_ptr<desktop_notifications> make_desktop_notifications();

}  // namespace zs::gtk
