// What a window does when the web process behind its web view ends under it
// (killed, crashed, out of memory, or out of disk for its cache): it says so
// on the standard error and loads its page again; when the process keeps
// ending, it shows a plain error page of its own instead, until the window is
// brought back (un-minimised or focused by a request), which loads the page
// once more.
#pragma once
#include <webkit2/webkit2.h>

#include <chrono>
#include <deque>
#include <string>

namespace zs::gtk {

class web_process_recovery {
 public:
  // So many reloads within the span, then the error page.
  static constexpr int reloads_allowed = 3;
  static constexpr std::chrono::seconds span{120};

  // Watches the view for as long as both live; `label` names the window in
  // the messages.
  web_process_recovery(WebKitWebView* view, std::string label);
  ~web_process_recovery();
  web_process_recovery(const web_process_recovery&) = delete;
  web_process_recovery& operator=(const web_process_recovery&) = delete;

  // Loop thread. When the error page is shown, loads the window's page again
  // with a fresh count of reloads; otherwise does nothing.
  void revive();

 private:
  static void on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data);
  void terminated(WebKitWebProcessTerminationReason reason);

  WebKitWebView* view_;  // a weak pointer: null once the view is finalised
  gulong handler_ = 0;
  std::string label_;
  std::deque<std::chrono::steady_clock::time_point> endings_;  // within the span
  std::string page_;                                           // the address the error page stands in for
  bool showing_error_ = false;
};

}  // namespace zs::gtk
