// One native window with its web view, as a backend gives it to the core:
// what the core does with every window, and one typed operation for each
// command of the window and webview plug-ins that a backend carries out.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window_shell/core/app/status.hpp"
#include "window_shell/core/app/texts.hpp"
#include "window_shell/core/base/result.hpp"
#include "window_shell/core/window_settings/window_settings.hpp"  // window_theme

namespace zs {

// Whole physical pixels, as the windowing system counts them.
struct physical_position {
  int x = 0, y = 0;
};
struct physical_size {
  int width = 0, height = 0;
};

// Logical pixels (physical ones divided by the scale factor).
struct logical_size {
  double width = 0, height = 0;
};

struct monitor_info {
  std::optional<std::string> name;  // none when the system has no name for it
  physical_position position;
  physical_size size;
  // The monitor without what the desktop keeps for itself (the task bar).
  physical_position work_area_position;
  physical_size work_area_size;
  double scale_factor = 1;
};

// Touched only on the loop thread. Every command operation answers, when the
// backend does not override it, the error "the window command NAME is not
// available on this backend" ("the web view command NAME ..." for the web
// view's), NAME the plug-in command it carries out. Arguments come checked
// and held to their limits by the plug-in.
class native_window {
 public:
  virtual ~native_window() = default;
  virtual void restore() = 0;
  virtual void focus() = 0;
  // Takes the window and its web view down; the backend then reports it destroyed.
  virtual void destroy() = 0;
  virtual void evaluate_script(const std::string& script) = 0;
  // A line for the console of the page shown now, where its developer looks
  // for why something the page asked for did not happen.
  virtual void write_console(const std::string& line) { (void)line; }
  // The address the web view shows now; empty when it has none yet.
  virtual std::string current_address() const { return {}; }

  // The window plug-in's commands.
  virtual result<double> scale_factor() { return unavailable_window_command("scale_factor"); }
  // The top left corner of the window with its frame, and of its content.
  virtual result<physical_position> outer_position() { return unavailable_window_command("outer_position"); }
  virtual result<physical_position> inner_position() { return unavailable_window_command("inner_position"); }
  // The content (the web view), and the window with its frame.
  virtual result<physical_size> inner_size() { return unavailable_window_command("inner_size"); }
  virtual result<physical_size> outer_size() { return unavailable_window_command("outer_size"); }
  virtual result<bool> is_fullscreen() { return unavailable_window_command("is_fullscreen"); }
  virtual result<bool> is_minimized() { return unavailable_window_command("is_minimized"); }
  virtual result<bool> is_maximized() { return unavailable_window_command("is_maximized"); }
  virtual result<bool> is_focused() { return unavailable_window_command("is_focused"); }
  virtual result<bool> is_decorated() { return unavailable_window_command("is_decorated"); }
  virtual result<bool> is_resizable() { return unavailable_window_command("is_resizable"); }
  virtual result<bool> is_maximizable() { return unavailable_window_command("is_maximizable"); }
  virtual result<bool> is_minimizable() { return unavailable_window_command("is_minimizable"); }
  virtual result<bool> is_closable() { return unavailable_window_command("is_closable"); }
  virtual result<bool> is_visible() { return unavailable_window_command("is_visible"); }
  virtual result<bool> is_enabled() { return unavailable_window_command("is_enabled"); }
  virtual result<std::string> title() { return unavailable_window_command("title"); }
  virtual result<window_theme> theme() { return unavailable_window_command("theme"); }
  // None when the system reports no such monitor.
  virtual result<std::optional<monitor_info>> current_monitor() {
    return unavailable_window_command("current_monitor");
  }
  virtual result<std::optional<monitor_info>> primary_monitor() {
    return unavailable_window_command("primary_monitor");
  }
  virtual result<std::vector<monitor_info>> available_monitors() {
    return unavailable_window_command("available_monitors");
  }
  // The monitor holding the point (physical pixels, within the coordinate
  // limits of window_limits.hpp), or none.
  virtual result<std::optional<monitor_info>> monitor_from_point(double x, double y) {
    (void)x, (void)y;
    return unavailable_window_command("monitor_from_point");
  }
  virtual result<physical_position> cursor_position() { return unavailable_window_command("cursor_position"); }
  // Maximises the window, or restores a maximised one; nothing when it may
  // not be maximised.
  virtual status internal_toggle_maximize() { return unavailable_window_command("internal_toggle_maximize"); }
  virtual status hide() { return unavailable_window_command("hide"); }
  virtual status show() { return unavailable_window_command("show"); }
  // The content's new size.
  virtual status set_size(logical_size size) {
    (void)size;
    return unavailable_window_command("set_size");
  }

  // The webview plug-in's commands: the web view's own size and place inside
  // its window, a new size and the page zoom (within window_limits.hpp).
  virtual result<physical_size> webview_size() { return unavailable_webview_command("webview_size"); }
  virtual result<physical_position> webview_position() { return unavailable_webview_command("webview_position"); }
  virtual status set_webview_size(logical_size size) {
    (void)size;
    return unavailable_webview_command("set_webview_size");
  }
  virtual status set_webview_zoom(double factor) {
    (void)factor;
    return unavailable_webview_command("set_webview_zoom");
  }

 protected:
  static error unavailable_window_command(std::string_view command) {
    return error{text::window_command_unavailable(command)};
  }
  static error unavailable_webview_command(std::string_view command) {
    return error{text::webview_command_unavailable(command)};
  }
};

}  // namespace zs
