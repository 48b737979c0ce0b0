/*
 * Connects a web view's permission signals, permission-state queries and notifications to the
 * permission broker, and seeds a context's initial notification permissions. Each request is
 * mapped to the kinds the broker knows and answered now, or held until the broker's callback gives
 * the user's answer. Returning TRUE from a handler means the request was answered here; FALSE
 * leaves it to WebKit. Every decision is keyed by the application of the view's window and the
 * page's full address.
 */
#include "window_shell/gtk/permission_requests.hpp"

#include <vector>

#include "window_shell/gtk/glib_ownership.hpp"
#include "window_shell/gtk/page_services.hpp"

namespace zs::gtk {
namespace {

// A view with no address yet gives an empty string, which is then what the broker is asked about.
std::string page_address(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri ? uri : "";
}

// A request waiting for the user's answer. WebKit's objects belong to the
// loop thread, so the reference goes there whichever thread drops the last
// copy of the callback.
class held_request {
 public:
  // An extra reference keeps the request alive after the signal handler returns, until the
  // broker's callback answers it.
  explicit held_request(WebKitPermissionRequest* request)
      : request_(WEBKIT_PERMISSION_REQUEST(g_object_ref(request))) {}
  ~held_request() {
    // The unref runs at once when the calling thread can run the default main context, and is
    // queued there otherwise.
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          g_object_unref(data);
          return G_SOURCE_REMOVE;
        },
        request_, nullptr);
  }
  held_request(const held_request&) = delete;
  held_request& operator=(const held_request&) = delete;
  WebKitPermissionRequest* get() const { return request_; }

 private:
  WebKitPermissionRequest* request_;
};

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer data) {
  auto& services = *static_cast<page_services*>(data);
  std::vector<permission_kind> kinds;
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) {
    kinds.push_back(permission_kind::notification);
  } else if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) {
    kinds.push_back(permission_kind::location);
  } else if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    // Sharing the screen is no kind the launcher asks about.
    if (webkit_user_media_permission_is_for_display_device(media)) {
      webkit_permission_request_deny(request);
      return TRUE;
    }
    // A request for both devices passes two kinds to one decision. A request naming neither leaves
    // the list empty and is denied below.
    if (webkit_user_media_permission_is_for_video_device(media)) kinds.push_back(permission_kind::camera);
    if (webkit_user_media_permission_is_for_audio_device(media)) kinds.push_back(permission_kind::microphone);
  } else if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) {
    // The devices' names go to a page that may already use one of them; it
    // is never a question of its own.
    auto app = services.app_of(view);
    const std::string page = page_address(view);
    // Either device being granted for this application and page is enough. With no application,
    // the request is denied.
    const bool known =
        app && (services.permissions().state(*app, page, permission_kind::camera) == permission_state::granted ||
                services.permissions().state(*app, page, permission_kind::microphone) == permission_state::granted);
    if (known)
      webkit_permission_request_allow(request);
    else
      webkit_permission_request_deny(request);
    return TRUE;
  } else {
    return FALSE;  // WebKit's own answer (pointer lock, clipboard, ...)
  }
  auto app = services.app_of(view);
  if (!app || kinds.empty()) {
    webkit_permission_request_deny(request);
    return TRUE;
  }
  // The callback is copied by the broker, and the shared pointer keeps one reference until its
  // last copy goes.
  auto held = std::make_shared<held_request>(request);
  services.permissions().decide(*app, page_address(view), std::move(kinds), [held](bool granted) {
    if (granted)
      webkit_permission_request_allow(held->get());
    else
      webkit_permission_request_deny(held->get());
  });
  return TRUE;
}

// These are the names of the page's permission query. Any other name returns nothing, so the query
// is left to WebKit.
std::optional<permission_kind> queried_kind(const char* name) {
  if (g_strcmp0(name, "notifications") == 0) return permission_kind::notification;
  if (g_strcmp0(name, "camera") == 0) return permission_kind::camera;
  if (g_strcmp0(name, "microphone") == 0) return permission_kind::microphone;
  if (g_strcmp0(name, "geolocation") == 0) return permission_kind::location;
  return std::nullopt;
}

gboolean on_query_permission(WebKitWebView* view, WebKitPermissionStateQuery* query, gpointer data) {
  auto& services = *static_cast<page_services*>(data);
  auto kind = queried_kind(webkit_permission_state_query_get_name(query));
  if (!kind) return FALSE;
  auto app = services.app_of(view);
  // Without an application the answer is denied. A stored state that is neither granted nor denied
  // is reported as prompt.
  const auto state = app ? services.permissions().state(*app, page_address(view), *kind) : permission_state::denied;
  webkit_permission_state_query_finish(query, state == permission_state::granted  ? WEBKIT_PERMISSION_STATE_GRANTED
                                              : state == permission_state::denied ? WEBKIT_PERMISSION_STATE_DENIED
                                                                                  : WEBKIT_PERMISSION_STATE_PROMPT);
  return TRUE;
}

gboolean on_show_notification(WebKitWebView* view, WebKitNotification* notification, gpointer data) {
  auto& services = *static_cast<page_services*>(data);
  auto app = services.app_of(view);
  // The page that shows it now must be one that was allowed: the web process
  // may still hold the permission of a page that went.
  if (!app || services.permissions().state(*app, page_address(view), permission_kind::notification) !=
                  permission_state::granted) {
    // Closed instead of shown, so the page learns the notification went away.
    webkit_notification_close(notification);
    return TRUE;
  }
  services.notifications().show(view, notification);
  return TRUE;
}

GList* security_origins(const std::vector<std::string>& origins) {
  GList* list = nullptr;
  // Prepending and then reversing keeps the order of the broker's list. Each origin is a new
  // reference that the caller frees.
  for (const auto& origin : origins) list = g_list_prepend(list, webkit_security_origin_new_for_uri(origin.c_str()));
  return g_list_reverse(list);
}

void on_initialize_notification_permissions(WebKitWebContext* context, gpointer data) {
  auto& services = *static_cast<page_services*>(data);
  // The signal names no web view, so it uses the application last seen. Before any view has been
  // attached, nothing is initialised.
  auto app = services.last_app();
  if (!app) return;
  // The list for true becomes the allowed origins, and the list for false the refused ones.
  GList* allowed = security_origins(services.permissions().origins(*app, permission_kind::notification, true));
  GList* refused = security_origins(services.permissions().origins(*app, permission_kind::notification, false));
  webkit_web_context_initialize_notification_permissions(context, allowed, refused);
  g_list_free_full(allowed, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
  g_list_free_full(refused, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
}

}  // namespace

void attach_permission_requests(WebKitWebView* view, page_services& services) {
  // The raw services pointer is never disconnected, so the services must outlive the view.
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), &services);
  g_signal_connect(view, "query-permission-state", G_CALLBACK(on_query_permission), &services);
  g_signal_connect(view, "show-notification", G_CALLBACK(on_show_notification), &services);
}

void attach_notification_permissions(WebKitWebContext* context, page_services& services) {
  g_signal_connect(context, "initialize-notification-permissions", G_CALLBACK(on_initialize_notification_permissions),
                   &services);
}

}  // namespace zs::gtk
