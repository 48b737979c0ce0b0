// One GTK window holding one WebKit web view, built from a window_spec.
#pragma once
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "window_shell/core/app/backend.hpp"
#include "window_shell/gtk/glib_ownership.hpp"

namespace zs {
struct window_settings;
}

namespace zs::gtk {

// `names` are the shell configuration's. `ready`, when given, is a web view
// of make_ready_web_view on the same context: the window's own view is made
// related to it, so it starts in the web process already running (not for a
// popup, whose view WebKit relates to its opener's).
result<std::unique_ptr<native_window>> create_gtk_window(backend_host& host, backend& owner, const shell_names& names,
                                                         window_record& record, const window_spec& spec,
                                                         WebKitWebContext* context,
                                                         gobject_ptr<WebKitWebView> ready = {});

// A web view on `context` with nothing in it but the empty page: no scripts,
// an empty user content manager and the settings every window's view starts
// from. Its web process is started now; a window's view made related to it
// (create_gtk_window's `ready`) starts in that process, which has shown no
// page before, and this view goes.
gobject_ptr<WebKitWebView> make_ready_web_view(WebKitWebContext* context);

// The web view of a window this backend built.
WebKitWebView* web_view_of(native_window& window);

// The record a web view was built for, or null.
window_record* record_of(WebKitWebView* view);

// Names of the fields whose value this backend reads and keeps but cannot apply.
std::vector<std::string> gtk_unapplied_settings(const zs::window_settings& settings);

}  // namespace zs::gtk
