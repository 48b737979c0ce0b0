// New windows that pages ask for, on WebKit. Every web view's `create` asks
// the application, which decides by the page-windows rules and, for a popup,
// builds a window whose web view is made related to the opener's: one web
// process, window.opener and postMessage both ways. The popup is shown when
// WebKit says it is ready, where and as large as its page asked (held to the
// window limits), follows its page's title, and closes when its page closes
// it; nobody is asked.
#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "window_shell/core/app/backend.hpp"

namespace zs::gtk {

// Connects `create` on a window's web view; window_of gives the web view of
// a native window this backend made.
void watch_new_windows(WebKitWebView* view, backend_host& host,
                       std::function<WebKitWebView*(native_window&)> window_of);

// The web view of a popup: related to its opener's, whose user content,
// settings and data it takes.
WebKitWebView* new_related_view(WebKitWebView* opener);

// For a popup's window, before `create` returns it: stands it where a page's
// window without a position goes (a step down and right of its opener, as a
// browser puts it), then waits for ready-to-show to size it, place it and show
// it; its web view (not shown yet) is shown when its page starts to load.
// `closed_by_page` runs (posted by the caller) when the page closes the popup.
void run_popup(GtkWindow* window, WebKitWebView* view, GtkWindow* opener, std::function<void()> closed_by_page);

// A line on the console of the web view's page, written from a script world
// of its own, so no script of the page stands in its way.
void write_console_line(WebKitWebView* view, const std::string& line);

}  // namespace zs::gtk
