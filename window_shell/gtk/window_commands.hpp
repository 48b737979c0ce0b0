// The GTK side of the window and webview plug-ins' commands: a native window
// that reads and changes its GtkWindow and WebKitWebView. Loop thread only.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "window_shell/core/app/native_window.hpp"
#include "window_shell/core/window_settings/window_settings.hpp"

namespace zs::gtk {

// Every operation answers "window not found" once the window is gone (its
// widgets are null); sizes and positions are answered in physical pixels.
class gtk_window_commands : public native_window {
 public:
  result<double> scale_factor() override;
  result<physical_position> outer_position() override;
  result<physical_position> inner_position() override;
  result<physical_size> inner_size() override;
  result<physical_size> outer_size() override;
  result<bool> is_fullscreen() override;
  result<bool> is_minimized() override;
  result<bool> is_maximized() override;
  result<bool> is_focused() override;
  result<bool> is_decorated() override;
  result<bool> is_resizable() override;
  result<bool> is_maximizable() override;
  result<bool> is_minimizable() override;
  result<bool> is_closable() override;
  result<bool> is_visible() override;
  result<bool> is_enabled() override;
  result<std::string> title() override;
  result<window_theme> theme() override;
  result<std::optional<monitor_info>> current_monitor() override;
  result<std::optional<monitor_info>> primary_monitor() override;
  result<std::vector<monitor_info>> available_monitors() override;
  result<std::optional<monitor_info>> monitor_from_point(double x, double y) override;
  result<physical_position> cursor_position() override;
  status internal_toggle_maximize() override;
  status hide() override;
  status show() override;
  status set_size(logical_size size) override;

  result<physical_size> webview_size() override;
  result<physical_position> webview_position() override;
  status set_webview_size(logical_size size) override;
  status set_webview_zoom(double factor) override;

 protected:
  // The window and its web view; null once they are destroyed.
  virtual GtkWindow* live_window() const = 0;
  virtual WebKitWebView* live_view() const = 0;
  // What the window was built with.
  virtual const zs::window_settings& built_settings() const = 0;

 private:
  // The live window, or "window not found".
  result<GtkWindow*> alive() const;
};

}  // namespace zs::gtk
