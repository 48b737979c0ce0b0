// The GTK side of the window plug-in's commands that read or change a window.
#pragma once
#include <string_view>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>

#include "window_shell/core/base/result.hpp"
#include "window_shell/core/window_settings/window_settings.hpp"

namespace zs::gtk {

// Loop thread. `arguments` are the page's, already checked by the plug-in.
// Sizes and positions are answered in physical pixels.
result<nlohmann::json> run_window_command(GtkWindow* window, WebKitWebView* view, const zs::window_settings& settings,
                                          std::string_view command, const nlohmann::json& arguments);

// Loop thread. The web view's own size and place inside its window
// (physical pixels), a new size ({width, height}, logical) or a zoom factor
// ({value}, greater than 0); `arguments` already checked by the plug-in.
result<nlohmann::json> run_webview_command(GtkWindow* window, WebKitWebView* view, std::string_view command,
                                           const nlohmann::json& arguments);

}  // namespace zs::gtk
