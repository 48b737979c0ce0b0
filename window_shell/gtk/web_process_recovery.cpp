#include "window_shell/gtk/web_process_recovery.hpp"

#include <gtk/gtk.h>

#include <cstdio>
#include <utility>

#include "window_shell/gtk/load_failure.hpp"

namespace zs::gtk {
namespace {

// Our own page, in the launcher's language: no script, nothing fetched, so it
// shows even when the cause (a full disk, too little memory) is still there.
constexpr const char* error_page =
    "<!doctype html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>页面无法显示</title>"
    "<style>html{background:#e8eaed;color:#202124;font:16px/1.6 sans-serif}body{margin:48px}"
    "h1{font-size:22px;font-weight:normal}</style></head><body><h1>页面无法显示</h1>"
    "<p>此窗口的页面多次意外停止运行，已不再自动重新加载。</p><p>请稍后重新打开此窗口。</p></body></html>";

const char* why(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "it went over its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "it was stopped";
    case WEBKIT_WEB_PROCESS_CRASHED:
      break;
  }
  return "it crashed";
}

void say(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace

web_process_recovery::web_process_recovery(WebKitWebView* view, std::string label)
    : view_(view), label_(std::move(label)) {
  g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  handler_ = g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_terminated), this);
}

web_process_recovery::~web_process_recovery() {
  if (!view_) return;
  g_signal_handler_disconnect(view_, handler_);
  g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
}

void web_process_recovery::on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  static_cast<web_process_recovery*>(data)->terminated(reason);
}

void web_process_recovery::terminated(WebKitWebProcessTerminationReason reason) {
  // A view that is being taken down with its window needs no page.
  if (gtk_widget_in_destruction(GTK_WIDGET(view_)) || !gtk_widget_get_parent(GTK_WIDGET(view_))) return;
  const std::string ended = "the web process of window " + label_ + " ended (" + why(reason) + ")";
  if (showing_error_) {
    // Even our own page lost its process: the cause is still there. Loading
    // it again could go round for ever; the window waits to be brought back.
    say(ended + "; its error page is gone too");
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  while (!endings_.empty() && now - endings_.front() > span) endings_.pop_front();
  endings_.push_back(now);
  const char* uri = webkit_web_view_get_uri(view_);
  page_ = uri ? uri : "";
  if (int(endings_.size()) <= reloads_allowed && !page_.empty()) {
    say(ended + "; reloading its page");
    // A reload keeps the page's place in the history; a page that never got
    // that far is loaded by its address.
    if (webkit_back_forward_list_get_current_item(webkit_web_view_get_back_forward_list(view_)))
      webkit_web_view_reload(view_);
    else
      webkit_web_view_load_uri(view_, page_.c_str());
    return;
  }
  say(ended + ", " + std::to_string(endings_.size()) + " times within " + std::to_string(span.count()) +
      " s; showing an error page");
  showing_error_ = true;
  // Shown in the page's place, so the window's address stays the page's.
  show_shell_page(view_, error_page, page_);
}

void web_process_recovery::revive() {
  if (!showing_error_ || !view_) return;
  showing_error_ = false;
  endings_.clear();
  if (page_.empty()) return;
  say("reloading the page of window " + label_);
  webkit_web_view_load_uri(view_, page_.c_str());
}

}  // namespace zs::gtk
