#include "window_shell/gtk/window_commands.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace zs::gtk {
namespace {

nlohmann::json position(int x, int y) { return {{"x", x}, {"y", y}}; }
nlohmann::json size(int width, int height) { return {{"width", width}, {"height", height}}; }

nlohmann::json monitor_record(GdkMonitor* monitor) {
  if (!monitor) return nullptr;
  const int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle area, work;
  gdk_monitor_get_geometry(monitor, &area);
  gdk_monitor_get_workarea(monitor, &work);
  const char* model = gdk_monitor_get_model(monitor);
  return {{"name", model ? nlohmann::json(model) : nlohmann::json()},
          {"position", position(area.x * scale, area.y * scale)},
          {"size", size(area.width * scale, area.height * scale)},
          {"workArea",
           {{"position", position(work.x * scale, work.y * scale)},
            {"size", size(work.width * scale, work.height * scale)}}},
          {"scaleFactor", double(scale)}};
}

GdkWindowState state_of(GtkWindow* window) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  return native ? gdk_window_get_state(native) : GdkWindowState(0);
}

}  // namespace

result<nlohmann::json> run_window_command(GtkWindow* window, WebKitWebView* view, const zs::window_settings& settings,
                                          std::string_view command, const nlohmann::json& arguments) {
  GtkWidget* widget = GTK_WIDGET(window);
  const int scale = gtk_widget_get_scale_factor(widget);
  GdkDisplay* display = gtk_widget_get_display(widget);
  GdkWindow* native = gtk_widget_get_window(widget);

  if (command == "scale_factor") return nlohmann::json(double(scale));
  if (command == "outer_position" || command == "inner_position") {
    int x = 0, y = 0;
    if (native && command == "outer_position") {
      GdkRectangle frame;
      gdk_window_get_frame_extents(native, &frame);
      x = frame.x, y = frame.y;
    } else if (native) {
      gdk_window_get_origin(native, &x, &y);
    }
    return position(x * scale, y * scale);
  }
  if (command == "inner_size") {
    GtkAllocation a;
    gtk_widget_get_allocation(GTK_WIDGET(view), &a);
    return size(a.width * scale, a.height * scale);
  }
  if (command == "outer_size") {
    int w = 0, h = 0;
    if (native) {
      GdkRectangle frame;
      gdk_window_get_frame_extents(native, &frame);
      w = frame.width, h = frame.height;
    } else {
      gtk_window_get_size(window, &w, &h);
    }
    return size(w * scale, h * scale);
  }
  const auto state = state_of(window);
  if (command == "is_fullscreen") return nlohmann::json((state & GDK_WINDOW_STATE_FULLSCREEN) != 0);
  if (command == "is_minimized") return nlohmann::json((state & GDK_WINDOW_STATE_ICONIFIED) != 0);
  if (command == "is_maximized") return nlohmann::json((state & GDK_WINDOW_STATE_MAXIMIZED) != 0);
  if (command == "is_focused") return nlohmann::json(bool(gtk_window_is_active(window)));
  if (command == "is_decorated") return nlohmann::json(bool(gtk_window_get_decorated(window)));
  if (command == "is_resizable") return nlohmann::json(bool(gtk_window_get_resizable(window)));
  // GTK has no switch of its own for these two; the window keeps what it was built with.
  if (command == "is_maximizable") return nlohmann::json(settings.maximizable && gtk_window_get_resizable(window));
  if (command == "is_minimizable") return nlohmann::json(settings.minimizable);
  if (command == "is_closable") return nlohmann::json(bool(gtk_window_get_deletable(window)));
  if (command == "is_visible") return nlohmann::json(bool(gtk_widget_is_visible(widget)));
  if (command == "is_enabled") return nlohmann::json(bool(gtk_widget_is_sensitive(widget)));
  if (command == "title") {
    const char* title = gtk_window_get_title(window);
    return nlohmann::json(title ? title : "");
  }
  if (command == "theme") {
    gboolean dark = FALSE;
    g_object_get(gtk_settings_get_for_screen(gtk_widget_get_screen(widget)), "gtk-application-prefer-dark-theme", &dark,
                 nullptr);
    return nlohmann::json(dark ? "dark" : "light");
  }
  if (command == "current_monitor") {
    return native ? monitor_record(gdk_display_get_monitor_at_window(display, native)) : nlohmann::json();
  }
  if (command == "primary_monitor") return monitor_record(gdk_display_get_primary_monitor(display));
  if (command == "available_monitors") {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i)
      list.push_back(monitor_record(gdk_display_get_monitor(display, i)));
    return list;
  }
  if (command == "monitor_from_point") {
    // The point is physical; GDK looks monitors up in logical units.
    const int x = int(std::floor(arguments.value("x", 0.0) / scale));
    const int y = int(std::floor(arguments.value("y", 0.0) / scale));
    for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
      GdkMonitor* m = gdk_display_get_monitor(display, i);
      GdkRectangle area;
      gdk_monitor_get_geometry(m, &area);
      if (x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height) return monitor_record(m);
    }
    return nlohmann::json();
  }
  if (command == "cursor_position") {
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    int x = 0, y = 0;
    if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
    return position(x * scale, y * scale);
  }
  if (command == "internal_toggle_maximize") {
    if (gtk_window_get_resizable(window) && settings.maximizable) {
      if (state & GDK_WINDOW_STATE_MAXIMIZED)
        gtk_window_unmaximize(window);
      else
        gtk_window_maximize(window);
    }
    return nlohmann::json();
  }
  if (command == "hide") {
    gtk_widget_hide(widget);
    return nlohmann::json();
  }
  if (command == "show") {
    gtk_widget_show(widget);
    return nlohmann::json();
  }
  if (command == "set_size") {
    // {width, height} in logical units, converted by the plug-in.
    const int w = int(std::lround(arguments.at("width").get<double>()));
    const int h = int(std::lround(arguments.at("height").get<double>()));
    gtk_window_resize(window, w < 1 ? 1 : w, h < 1 ? 1 : h);
    return nlohmann::json();
  }
  return error{"the window command " + std::string(command) + " is not available on this backend"};
}

result<nlohmann::json> run_webview_command(GtkWindow* window, WebKitWebView* view, std::string_view command,
                                           const nlohmann::json& arguments) {
  GtkWidget* widget = GTK_WIDGET(view);
  const int scale = gtk_widget_get_scale_factor(widget);
  if (command == "webview_size" || command == "webview_position") {
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    if (command == "webview_size") return size(a.width * scale, a.height * scale);
    return position(a.x * scale, a.y * scale);
  }
  if (command == "set_webview_size") {
    const int w = std::max(1, int(std::lround(arguments.at("width").get<double>())));
    const int h = std::max(1, int(std::lround(arguments.at("height").get<double>())));
    // The web view fills its window. A window that may not be resized takes
    // the size its web view asks for; any other window is given that size.
    if (!gtk_window_get_resizable(window))
      gtk_widget_set_size_request(widget, w, h);
    else
      gtk_window_resize(window, w, h);
    return nlohmann::json();
  }
  if (command == "set_webview_zoom") {
    webkit_web_view_set_zoom_level(view, arguments.at("value").get<double>());
    return nlohmann::json();
  }
  return error{"the web view command " + std::string(command) + " is not available on this backend"};
}

}  // namespace zs::gtk
