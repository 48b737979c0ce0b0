// A window's page that cannot be loaded, on WebKit. load-failed and
// load-failed-with-tls-errors show the shell's error page (see
// core/load_failure) in the page's place, as alternate content for the failing
// address: the window's address and its history keep that address, so a
// reload asks for it again. The page itself runs as about:blank, an opaque
// origin without any of the failing page's rights, and the host opens no
// channel for it. A certificate that is not trusted is never passed over
// (only a test build trusts its own authority, see test_trust.cpp).
#pragma once
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "window_shell/core/load_failure/load_failure.hpp"

namespace zs::gtk {

// The main document's answer as the web view saw it before the load ended.
struct seen_response {
  int status = 0;
  bool shown = false;  // of a type the web view shows
  bool attachment = false;
};

// What an engine's failure is, as the error page names it; nothing for what
// is no failure of the network (a load stopped or replaced by another, a
// download, an address the web view does not show itself), which keeps
// WebKit's own handling. A tunnel through a proxy that could not reach the
// host ends as an answer with the proxy's status and nothing to show.
std::optional<load_failure> classify_load_failure(const char* uri, const GError* error,
                                                  const std::optional<seen_response>& last);
certificate_problems certificate_problems_of(GTlsCertificateFlags flags);

// Shows the error page for the view's failed loads for as long as the view lives.
class load_failure_pages {
 public:
  explicit load_failure_pages(WebKitWebView* view);
  ~load_failure_pages();
  load_failure_pages(const load_failure_pages&) = delete;
  load_failure_pages& operator=(const load_failure_pages&) = delete;

 private:
  static gboolean on_failed(WebKitWebView* view, WebKitLoadEvent event, gchar* uri, GError* error, gpointer data);
  static gboolean on_tls_failed(WebKitWebView* view, gchar* uri, GTlsCertificate*, GTlsCertificateFlags flags,
                                gpointer data);
  static gboolean on_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                            gpointer data);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data);
  void show(const load_failure& failure);

  WebKitWebView* view_;  // a weak pointer: null once the view is finalised
  gulong handlers_[4] = {};
  std::optional<seen_response> last_;
};

// A page of the shell's own in the web view in place of `for_address` (the
// view's address and its history keep that one), running as about:blank.
void show_shell_page(WebKitWebView* view, const std::string& html, const std::string& for_address);
// At a commit: whether the document committed is such a page, whose scripts
// get no channel.
bool committed_shell_page(WebKitWebView* view);

}  // namespace zs::gtk
