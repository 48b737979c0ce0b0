// What a browser gives its pages, on WebKitGTK: permission requests and their
// state, notifications, downloads. The policy is core's (permissions,
// downloads, notifications); this connects it to WebKit's signals. One
// object per backend, hung on each web context it prepares, so that every
// web view of the context finds it.
#pragma once
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/downloads/download_broker.hpp"
#include "window_shell/core/permissions/permission_broker.hpp"
#include "window_shell/gtk/desktop_notifications.hpp"

namespace zs::gtk {

class page_services {
 public:
  // data_folder: where the answers to permission questions are kept; empty
  // keeps them for this run only.
  explicit page_services(const std::string& data_folder);

  // Downloads and the notification permissions WebKit starts with.
  void attach(WebKitWebContext* context);

  permission_broker& permissions() { return *permissions_; }
  download_broker& downloads() { return *downloads_; }
  desktop_notifications& notifications() { return *notifications_; }

  // The application of a web view's window, once it is built; the
  // notifications take their name and icon from it.
  std::optional<app_handle> app_of(WebKitWebView* view);
  // The last application seen, for signals that name no web view.
  std::optional<app_handle> last_app();

 private:
  std::shared_ptr<permission_broker> permissions_;
  std::shared_ptr<desktop_notifications> notifications_;
  std::shared_ptr<download_broker> downloads_;
  std::weak_ptr<application> last_;
};

// The services of the web view's context (null when it has none), and the
// web view's requests connected to them.
page_services* page_services_of(WebKitWebContext* context);
void attach_page_services(WebKitWebView* view);

}  // namespace zs::gtk
