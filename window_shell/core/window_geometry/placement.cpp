/*
 * Decides where a new window's outer top-left corner goes, from its window_settings and the list
 * of monitors. window_place is the entry point. When centring is asked for, it picks a monitor
 * through centring_monitor, which relies on monitor_at and the half-open contains, and then
 * centres the window with centred_on. Otherwise, or when no monitor is picked, it falls back to
 * asked_position.
 */
#include "window_shell/core/window_geometry/placement.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zs {

bool screen_rectangle::contains(screen_point p) const {
  // The rectangle is half-open: with x 0 and width 1920, a point at x 1919 is inside and one at x
  // 1920 is not.
  return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
}

std::optional<std::size_t> monitor_at(std::span<const monitor_area> monitors, screen_point p) {
  for (std::size_t i = 0; i < monitors.size(); ++i)
    if (monitors[i].geometry.contains(p)) return i;
  return std::nullopt;
}

screen_size inner_size_of(const window_settings& settings) {
  return {int(std::lround(settings.width)), int(std::lround(settings.height))};
}

std::optional<screen_point> asked_position(const window_settings& settings) {
  if (!settings.x || !settings.y) return std::nullopt;
  return screen_point{int(std::lround(*settings.x)), int(std::lround(*settings.y))};
}

std::optional<std::size_t> centring_monitor(const window_settings& settings, std::span<const monitor_area> monitors,
                                            std::optional<std::size_t> primary) {
  // A point that is given but lies on no monitor yields none here, with no fallback to the primary
  // monitor, so window_place uses the asked position instead.
  if (settings.x && settings.y)
    return monitor_at(monitors, {int(std::floor(*settings.x)), int(std::floor(*settings.y))});
  // A primary index past the end of the list is ignored, and the first monitor is used.
  if (primary && *primary < monitors.size()) return primary;
  if (monitors.empty()) return std::nullopt;
  return 0;
}

screen_point centred_on(const monitor_area& monitor, screen_size outer) {
  // Integer division rounds toward zero, as the halves and the way back to
  // logical pixels both want.
  const std::int64_t scale = std::max(monitor.scale, 1);
  const auto& work = monitor.work_area;
  // For example, with scale 2, work x 0, work width 1920 and outer width 1000, left is (3840 -
  // 2000) / 2 = 920 physical pixels, which is 460 logical.
  const std::int64_t left = work.x * scale + (work.width * scale - outer.width * scale) / 2;
  const std::int64_t top = work.y * scale + (work.height * scale - outer.height * scale) / 2;
  return {int(left / scale), int(top / scale)};
}

std::optional<screen_point> window_place(const window_settings& settings, std::span<const monitor_area> monitors,
                                         std::optional<std::size_t> primary, screen_size outer) {
  if (settings.center)
    if (auto monitor = centring_monitor(settings, monitors, primary)) return centred_on(monitors[*monitor], outer);
  return asked_position(settings);
}

}  // namespace zs
