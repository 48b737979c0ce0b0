/*
 * Turns WebKit load errors into the shell's load_failure values and shows the shell's error page
 * in the failing view. load_failure_pages connects four signals on one view: load-changed forgets
 * the last response at each start, and decide-policy records the main document's response.
 * load-failed classifies its error together with that response; load-failed-with-tls-errors builds
 * a certificate failure directly. Either way, show() loads the page through show_shell_page, which
 * marks the view with object data that committed_shell_page reads and clears at the next commit.
 */
#include "window_shell/gtk/load_failure.hpp"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>

namespace zs::gtk {
namespace {

// Object-data key on the view, set while a shell page is loading and cleared at the commit check
// that follows it.
constexpr const char* shell_page_key = "zs-shell-page-pending";

// Maps a G_IO_ERROR code to a kind. A cancelled load is no failure (nullopt), and any code not
// listed falls to the generic network kind.
std::optional<load_failure_kind> io_kind(int code) {
  switch (code) {
    case G_IO_ERROR_CANCELLED:
      return std::nullopt;
    case G_IO_ERROR_CONNECTION_REFUSED:
      return load_failure_kind::connection_refused;
    case G_IO_ERROR_HOST_UNREACHABLE:
    case G_IO_ERROR_NETWORK_UNREACHABLE:
      return load_failure_kind::no_route;
    case G_IO_ERROR_TIMED_OUT:
      return load_failure_kind::timed_out;
    case G_IO_ERROR_PROXY_FAILED:
    case G_IO_ERROR_PROXY_AUTH_FAILED:
    case G_IO_ERROR_PROXY_NEED_AUTH:
    case G_IO_ERROR_PROXY_NOT_ALLOWED:
      return load_failure_kind::proxy;
    case G_IO_ERROR_CONNECTION_CLOSED:
    case G_IO_ERROR_PARTIAL_INPUT:
    case G_IO_ERROR_NOT_CONNECTED:
      return load_failure_kind::connection_lost;
    default:
      return load_failure_kind::network;
  }
}

// Joins the names of the set flags with ", " in a fixed order. For example, UNKNOWN_CA together
// with EXPIRED gives "unknown-ca, expired", and no flags give an empty string.
std::string flag_names(GTlsCertificateFlags flags) {
  std::string names;
  auto add = [&](GTlsCertificateFlags flag, const char* name) {
    if (!(flags & flag)) return;
    if (!names.empty()) names += ", ";
    names += name;
  };
  add(G_TLS_CERTIFICATE_UNKNOWN_CA, "unknown-ca");
  add(G_TLS_CERTIFICATE_BAD_IDENTITY, "bad-identity");
  add(G_TLS_CERTIFICATE_NOT_ACTIVATED, "not-activated");
  add(G_TLS_CERTIFICATE_EXPIRED, "expired");
  add(G_TLS_CERTIFICATE_REVOKED, "revoked");
  add(G_TLS_CERTIFICATE_INSECURE, "insecure");
  add(G_TLS_CERTIFICATE_GENERIC_ERROR, "generic-error");
  return names;
}

}  // namespace

// Each field is one masked bit made bool; GENERIC_ERROR has no field of its own.
certificate_problems certificate_problems_of(GTlsCertificateFlags flags) {
  certificate_problems p;
  p.unknown_authority = flags & G_TLS_CERTIFICATE_UNKNOWN_CA;
  p.wrong_host = flags & G_TLS_CERTIFICATE_BAD_IDENTITY;
  p.expired = flags & G_TLS_CERTIFICATE_EXPIRED;
  p.not_yet_valid = flags & G_TLS_CERTIFICATE_NOT_ACTIVATED;
  p.revoked = flags & G_TLS_CERTIFICATE_REVOKED;
  p.insecure = flags & G_TLS_CERTIFICATE_INSECURE;
  return p;
}

std::optional<load_failure> classify_load_failure(const char* uri, const GError* error,
                                                  const std::optional<seen_response>& last) {
  // Without an error or an address there is nothing to report, so WebKit's own handling stays.
  if (!error || !uri) return std::nullopt;
  load_failure failure;
  failure.address = uri;
  failure.detail = error->message ? error->message : "";
  std::optional<load_failure_kind> kind;
  if (error->domain == G_RESOLVER_ERROR) {
    kind = load_failure_kind::name_not_resolved;
  } else if (error->domain == G_IO_ERROR) {
    kind = io_kind(error->code);
  } else if (error->domain == G_TLS_ERROR) {
    // Only a bad certificate is the certificate kind; any other TLS error is the plain tls kind.
    kind = error->code == G_TLS_ERROR_BAD_CERTIFICATE ? load_failure_kind::tls_certificate : load_failure_kind::tls;
  } else if (error->domain == SOUP_SESSION_ERROR) {
    kind = load_failure_kind::network;
  } else if (error->domain == WEBKIT_NETWORK_ERROR) {
    // Other codes of this domain leave kind empty, so no error page is shown for them.
    if (error->code == WEBKIT_NETWORK_ERROR_FAILED || error->code == WEBKIT_NETWORK_ERROR_TRANSPORT)
      kind = load_failure_kind::network;
  } else if (error->domain == WEBKIT_POLICY_ERROR &&
             error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) {
    // The load ended because its answer was not shown: an error status with
    // nothing to show is a failure (a proxy's refused tunnel is one); a
    // download, or a page shown otherwise, is not.
    if (last && last->status >= 400 && !last->shown && !last->attachment) {
      // Example: a last response of 503 that was not shown and is no attachment gives the gateway
      // kind with http_status 503, while a 404 gives http_status. The detail is cleared so that
      // show() reports the status instead of the policy message.
      const bool gateway = last->status == 502 || last->status == 503 || last->status == 504;
      kind = gateway ? load_failure_kind::gateway : load_failure_kind::http_status;
      failure.http_status = last->status;
      failure.detail.clear();
    }
  }
  // Any domain or code not matched above gives no failure.
  if (!kind) return std::nullopt;
  failure.kind = *kind;
  return failure;
}

load_failure_pages::load_failure_pages(WebKitWebView* view) : view_(view) {
  // The weak pointer sets view_ to null when the view is finalised, which is what the destructor
  // and show() test for.
  g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  handlers_[0] = g_signal_connect(view_, "load-failed", G_CALLBACK(on_failed), this);
  handlers_[1] = g_signal_connect(view_, "load-failed-with-tls-errors", G_CALLBACK(on_tls_failed), this);
  handlers_[2] = g_signal_connect(view_, "decide-policy", G_CALLBACK(on_policy), this);
  handlers_[3] = g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
}

load_failure_pages::~load_failure_pages() {
  // A finalised view has no handlers left, and disconnecting them would touch a freed object.
  if (!view_) return;
  for (gulong handler : handlers_) g_signal_handler_disconnect(view_, handler);
  g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
}

void load_failure_pages::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  // Clearing the response at every start keeps one load's answer from deciding how a later load's
  // failure is classified.
  if (event == WEBKIT_LOAD_STARTED) static_cast<load_failure_pages*>(data)->last_.reset();
}

gboolean load_failure_pages::on_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                       gpointer data) {
  // Only responses are of interest, and then only the main frame's main resource; every other
  // decision passes through untouched.
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (!webkit_response_policy_decision_is_main_frame_main_resource(response_decision)) return FALSE;
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(response_decision);
  seen_response seen;
  seen.status = int(webkit_uri_response_get_status_code(response));
  // Whether the web view can display the response's MIME type.
  seen.shown = webkit_response_policy_decision_is_mime_type_supported(response_decision);
  if (SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response)) {
    char* disposition = nullptr;
    if (soup_message_headers_get_content_disposition(headers, &disposition, nullptr)) {
      // Only a Content-Disposition whose type is "attachment", compared case-insensitively, counts
      // as a download; the parsed type is freed here.
      seen.attachment = disposition && g_ascii_strcasecmp(disposition, "attachment") == 0;
      g_free(disposition);
    }
  }
  static_cast<load_failure_pages*>(data)->last_ = seen;
  return FALSE;  // only seen here; whoever decides, decides
}

gboolean load_failure_pages::on_failed(WebKitWebView*, WebKitLoadEvent event, gchar* uri, GError* error,
                                       gpointer data) {
  // A page that was shown and then lost its connection keeps what it has, as
  // in a browser.
  if (event != WEBKIT_LOAD_STARTED) return FALSE;
  auto* self = static_cast<load_failure_pages*>(data);
  // The response recorded since this load started decides the policy-interrupted cases.
  auto failure = classify_load_failure(uri, error, self->last_);
  if (!failure) return FALSE;
  self->show(*failure);
  // TRUE marks the failure handled, so no other handler shows a page for it; FALSE when nothing
  // was classified.
  return TRUE;
}

gboolean load_failure_pages::on_tls_failed(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags flags,
                                           gpointer data) {
  auto* self = static_cast<load_failure_pages*>(data);
  load_failure failure;
  failure.address = uri ? uri : "";
  failure.kind = load_failure_kind::tls_certificate;
  failure.certificate = certificate_problems_of(flags);
  // For example, the UNKNOWN_CA flag alone gives "TLS certificate: unknown-ca".
  failure.detail = "TLS certificate: " + flag_names(flags);
  self->show(failure);
  // Handled: no exception is ever allowed for the host.
  return TRUE;
}

void load_failure_pages::show(const load_failure& failure) {
  // Nothing is shown once the view has been finalised or is being destroyed.
  if (!view_ || gtk_widget_in_destruction(GTK_WIDGET(view_))) return;
  // The engine's words, or what stood for them: the status a proxy or the
  // host answered with.
  const std::string why = !failure.detail.empty() ? failure.detail
                          : failure.http_status   ? "answered with HTTP " + std::to_string(*failure.http_status)
                                                  : "no reason given";
  // Every failure that gets a page is also logged to stderr, flushed at once.
  std::fprintf(stderr, "the page %s could not be loaded: %s\n", failure.address.c_str(), why.c_str());
  std::fflush(stderr);
  show_shell_page(view_, load_failure_page(failure), failure.address);
}

void show_shell_page(WebKitWebView* view, const std::string& html, const std::string& for_address) {
  // The mark is set before the load so that the commit of this document can be recognised as the
  // shell's.
  g_object_set_data(G_OBJECT(view), shell_page_key, GINT_TO_POINTER(1));
  // No base address: the page is about:blank, an origin of its own.
  webkit_web_view_load_alternate_html(view, html.c_str(), for_address.empty() ? "about:blank" : for_address.c_str(),
                                      nullptr);
}

bool committed_shell_page(WebKitWebView* view) {
  // The mark is read and then cleared, so only the first commit after show_shell_page can count.
  // It counts only if the main resource's address is about:blank; a missing resource or any other
  // address gives false.
  const bool pending = g_object_get_data(G_OBJECT(view), shell_page_key) != nullptr;
  if (!pending) return false;
  g_object_set_data(G_OBJECT(view), shell_page_key, nullptr);
  WebKitWebResource* main = webkit_web_view_get_main_resource(view);
  const char* uri = main ? webkit_web_resource_get_uri(main) : nullptr;
  return uri && std::strcmp(uri, "about:blank") == 0;
}

}  // namespace zs::gtk
