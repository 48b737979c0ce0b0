/*
 * Answers and carries out one window's commands with GTK and GDK: each method first asks alive()
 * for the live window and returns the window-not-found error when it is gone, then reads or
 * changes it. GDK gives logical pixels; each position and size returned is multiplied by an
 * integer scale factor into physical pixels, while the setters take logical sizes. Monitor records
 * use each monitor's own factor; window, view and cursor values use the window's or view's.
 * Whether a window may be maximised or minimised comes from the settings it was built with.
 */
#include "window_shell/gtk/window_commands.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "window_shell/core/app/texts.hpp"
#include "window_shell/core/window_geometry/placement.hpp"
#include "window_shell/core/window_geometry/window_functions.hpp"

namespace zs::gtk {
namespace {

int scale_of(GtkWindow* window) { return gtk_widget_get_scale_factor(GTK_WIDGET(window)); }

// GTK allocations are in logical pixels; multiplying by the integer scale gives physical ones,
// e.g. 800 by 600 at scale 2 becomes 1600 by 1200.
physical_size allocation_size(GtkWidget* widget, int scale) {
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  return {a.width * scale, a.height * scale};
}

// A null monitor gives no record. Each rectangle is scaled by this monitor's own factor, so a
// scale-1 and a scale-2 monitor each report in their own physical units; the model string becomes
// the name only when GDK has one.
std::optional<monitor_info> monitor_record(GdkMonitor* monitor) {
  if (!monitor) return std::nullopt;
  const int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle area, work;
  gdk_monitor_get_geometry(monitor, &area);
  gdk_monitor_get_workarea(monitor, &work);
  const char* model = gdk_monitor_get_model(monitor);
  monitor_info info;
  if (model) info.name = model;
  info.position = {area.x * scale, area.y * scale};
  info.size = {area.width * scale, area.height * scale};
  info.work_area_position = {work.x * scale, work.y * scale};
  info.work_area_size = {work.width * scale, work.height * scale};
  info.scale_factor = double(scale);
  return info;
}

// A window not yet realised has no GdkWindow and reads as having no state flags, so it counts as
// neither fullscreen, minimised nor maximised.
GdkWindowState state_of(GtkWindow* window) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  return native ? gdk_window_get_state(native) : GdkWindowState(0);
}

GdkDisplay* display_of(GtkWindow* window) { return gtk_widget_get_display(GTK_WIDGET(window)); }

}  // namespace

// Every command starts here, so a window that is gone yields the window-not-found error before
// anything touches GTK.
result<GtkWindow*> gtk_window_commands::alive() const {
  GtkWindow* window = live_window();
  if (!window) return error{std::string(text::window_not_found)};
  return window;
}

result<double> gtk_window_commands::scale_factor() {
  ZS_TRY(window, alive());
  return double(scale_of(*window));
}

result<physical_position> gtk_window_commands::outer_position() {
  ZS_TRY(window, alive());
  int x = 0, y = 0;
  // Frame extents include the window manager's decorations; before the window is realised the
  // position stays 0,0.
  if (GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(*window))) {
    GdkRectangle frame;
    gdk_window_get_frame_extents(native, &frame);
    x = frame.x, y = frame.y;
  }
  const int scale = scale_of(*window);
  return physical_position{x * scale, y * scale};
}

result<physical_position> gtk_window_commands::inner_position() {
  ZS_TRY(window, alive());
  int x = 0, y = 0;
  // The origin is that of the content area inside any frame, unlike outer_position; an unrealised
  // window reports 0,0.
  if (GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(*window))) gdk_window_get_origin(native, &x, &y);
  const int scale = scale_of(*window);
  return physical_position{x * scale, y * scale};
}

result<physical_size> gtk_window_commands::inner_size() {
  ZS_TRY(window, alive());
  return allocation_size(GTK_WIDGET(live_view()), scale_of(*window));
}

result<physical_size> gtk_window_commands::outer_size() {
  ZS_TRY(window, alive());
  int w = 0, h = 0;
  if (GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(*window))) {
    GdkRectangle frame;
    gdk_window_get_frame_extents(native, &frame);
    w = frame.width, h = frame.height;
  } else {
    gtk_window_get_size(*window, &w, &h);
  }
  const int scale = scale_of(*window);
  return physical_size{w * scale, h * scale};
}

result<bool> gtk_window_commands::is_fullscreen() {
  ZS_TRY(window, alive());
  return (state_of(*window) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
}

result<bool> gtk_window_commands::is_minimized() {
  ZS_TRY(window, alive());
  return (state_of(*window) & GDK_WINDOW_STATE_ICONIFIED) != 0;
}

result<bool> gtk_window_commands::is_maximized() {
  ZS_TRY(window, alive());
  return (state_of(*window) & GDK_WINDOW_STATE_MAXIMIZED) != 0;
}

result<bool> gtk_window_commands::is_focused() {
  ZS_TRY(window, alive());
  return bool(gtk_window_is_active(*window));
}

result<bool> gtk_window_commands::is_decorated() {
  ZS_TRY(window, alive());
  return bool(gtk_window_get_decorated(*window));
}

result<bool> gtk_window_commands::is_resizable() {
  ZS_TRY(window, alive());
  return bool(gtk_window_get_resizable(*window));
}

// GTK has no switch of its own for these two; the window keeps what it was built with.
result<bool> gtk_window_commands::is_maximizable() {
  // The alive check still runs first, so a window that is gone fails even though the answer comes
  // from its built settings.
  ZS_TRY(window, alive());
  return can_maximize(built_settings().maximizable, gtk_window_get_resizable(*window));
}

result<bool> gtk_window_commands::is_minimizable() {
  ZS_TRY(window, alive());
  return built_settings().minimizable;
}

result<bool> gtk_window_commands::is_closable() {
  ZS_TRY(window, alive());
  return bool(gtk_window_get_deletable(*window));
}

result<bool> gtk_window_commands::is_visible() {
  ZS_TRY(window, alive());
  return bool(gtk_widget_is_visible(GTK_WIDGET(*window)));
}

result<bool> gtk_window_commands::is_enabled() {
  ZS_TRY(window, alive());
  return bool(gtk_widget_is_sensitive(GTK_WIDGET(*window)));
}

result<std::string> gtk_window_commands::title() {
  ZS_TRY(window, alive());
  const char* title = gtk_window_get_title(*window);
  return std::string(title ? title : "");
}

result<window_theme> gtk_window_commands::theme() {
  ZS_TRY(window, alive());
  gboolean dark = FALSE;
  // The answer is the screen-wide preference for a dark theme, not anything set on this window
  // alone.
  g_object_get(gtk_settings_get_for_screen(gtk_widget_get_screen(GTK_WIDGET(*window))),
               "gtk-application-prefer-dark-theme", &dark, nullptr);
  return dark ? window_theme::dark : window_theme::light;
}

result<std::optional<monitor_info>> gtk_window_commands::current_monitor() {
  ZS_TRY(window, alive());
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(*window));
  // An unrealised window is on no monitor yet: an empty optional, not an error.
  if (!native) return std::optional<monitor_info>();
  return monitor_record(gdk_display_get_monitor_at_window(display_of(*window), native));
}

result<std::optional<monitor_info>> gtk_window_commands::primary_monitor() {
  ZS_TRY(window, alive());
  return monitor_record(gdk_display_get_primary_monitor(display_of(*window)));
}

result<std::vector<monitor_info>> gtk_window_commands::available_monitors() {
  ZS_TRY(window, alive());
  GdkDisplay* display = display_of(*window);
  std::vector<monitor_info> list;
  // Monitors GDK cannot give are left out, so the list may be shorter than the display's count.
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i)
    if (auto record = monitor_record(gdk_display_get_monitor(display, i))) list.push_back(std::move(*record));
  return list;
}

result<std::optional<monitor_info>> gtk_window_commands::monitor_from_point(double x, double y) {
  ZS_TRY(window, alive());
  // The point is physical; GDK looks monitors up in logical units.
  const int scale = scale_of(*window);
  // Flooring, not truncation, keeps negative points on the correct side: x = -1 at scale 2 gives
  // -0.5, floored to -1, where a cast would give 0 and could land on the monitor at the origin.
  const int logical_x = int(std::floor(x / scale));
  const int logical_y = int(std::floor(y / scale));
  GdkDisplay* display = display_of(*window);
  std::vector<monitor_area> monitors;
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    GdkRectangle area;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
    // Kept in GDK's own order, so the index monitor_at returns picks the same monitor from the
    // display below.
    monitors.push_back({.geometry = {area.x, area.y, area.width, area.height}});
  }
  auto hit = monitor_at(monitors, {logical_x, logical_y});
  if (!hit) return std::optional<monitor_info>();
  return monitor_record(gdk_display_get_monitor(display, int(*hit)));
}

result<physical_position> gtk_window_commands::cursor_position() {
  ZS_TRY(window, alive());
  GdkSeat* seat = gdk_display_get_default_seat(display_of(*window));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  int x = 0, y = 0;
  // Without a pointer device the cursor is reported at 0,0 rather than as an error; the position
  // is scaled by this window's factor, not by that of the monitor under the cursor.
  if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
  const int scale = scale_of(*window);
  return physical_position{x * scale, y * scale};
}

status gtk_window_commands::internal_toggle_maximize() {
  ZS_TRY(window, alive());
  // A window that cannot be maximised is left as it is, and the call still succeeds.
  if (can_maximize(built_settings().maximizable, gtk_window_get_resizable(*window))) {
    if (state_of(*window) & GDK_WINDOW_STATE_MAXIMIZED)
      gtk_window_unmaximize(*window);
    else
      gtk_window_maximize(*window);
  }
  return success();
}

status gtk_window_commands::hide() {
  ZS_TRY(window, alive());
  gtk_widget_hide(GTK_WIDGET(*window));
  return success();
}

status gtk_window_commands::show() {
  ZS_TRY(window, alive());
  gtk_widget_show(GTK_WIDGET(*window));
  return success();
}

status gtk_window_commands::set_size(logical_size size) {
  ZS_TRY(window, alive());
  // Sizes are rounded to whole logical pixels and kept at least 1: 0.4 rounds to 0 and is raised
  // to 1.
  const int w = int(std::lround(size.width));
  const int h = int(std::lround(size.height));
  gtk_window_resize(*window, w < 1 ? 1 : w, h < 1 ? 1 : h);
  return success();
}

// The web view fills its window; its own allocation gives its size and place.
result<physical_size> gtk_window_commands::webview_size() {
  ZS_TRY(window, alive());
  GtkWidget* view = GTK_WIDGET(live_view());
  // Scaled by the view's own factor, not the window's.
  return allocation_size(view, gtk_widget_get_scale_factor(view));
}

result<physical_position> gtk_window_commands::webview_position() {
  ZS_TRY(window, alive());
  GtkWidget* view = GTK_WIDGET(live_view());
  const int scale = gtk_widget_get_scale_factor(view);
  GtkAllocation a;
  gtk_widget_get_allocation(view, &a);
  return physical_position{a.x * scale, a.y * scale};
}

status gtk_window_commands::set_webview_size(logical_size size) {
  ZS_TRY(window, alive());
  const int w = std::max(1, int(std::lround(size.width)));
  const int h = std::max(1, int(std::lround(size.height)));
  // A window that may not be resized takes the size its web view asks for;
  // any other window is given that size.
  if (!gtk_window_get_resizable(*window))
    gtk_widget_set_size_request(GTK_WIDGET(live_view()), w, h);
  else
    gtk_window_resize(*window, w, h);
  return success();
}

status gtk_window_commands::set_webview_zoom(double factor) {
  ZS_TRY(window, alive());
  // The factor goes to WebKit's zoom level unchanged, with no rounding or bound applied here.
  webkit_web_view_set_zoom_level(live_view(), factor);
  return success();
}

}  // namespace zs::gtk
