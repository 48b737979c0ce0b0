// Where a window goes when it is built: the position its settings give, or
// the middle of a monitor's work area. Coordinates are whole logical pixels,
// as the windowing system counts them; a monitor's scale turns them into
// physical ones.
#pragma once
#include <cstddef>
#include <optional>
#include <span>

#include "window_shell/core/window_settings/window_settings.hpp"

namespace zs {

struct screen_point {
  int x = 0;
  int y = 0;
  bool operator==(const screen_point&) const = default;
};

struct screen_size {
  int width = 0;
  int height = 0;
  bool operator==(const screen_size&) const = default;
};

struct screen_rectangle {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  // The left and top edges belong to the rectangle, the right and bottom
  // ones to its neighbour, so monitors side by side share no point.
  bool contains(screen_point p) const;
};

struct monitor_area {
  screen_rectangle geometry;   // the whole monitor
  screen_rectangle work_area;  // the monitor without the task bar and panels
  int scale = 1;               // physical pixels per logical one
};

// The first monitor whose geometry holds the point; none when it lies on no monitor.
std::optional<std::size_t> monitor_at(std::span<const monitor_area> monitors, screen_point p);

// The inner size the settings ask for, rounded to whole pixels.
screen_size inner_size_of(const window_settings& settings);

// x and y rounded, when both are given; one without the other places nothing.
std::optional<screen_point> asked_position(const window_settings& settings);

// The monitor a window is centred on: the one that holds (x, y) when both are
// given (each rounded down), else the primary one, or the first when none is
// primary. None when the point lies on no monitor or there is no monitor.
std::optional<std::size_t> centring_monitor(const window_settings& settings, std::span<const monitor_area> monitors,
                                            std::optional<std::size_t> primary);

// The outer top-left corner that centres a window of the outer size on the
// monitor's work area. The arithmetic is in physical pixels: the left edge is
// the work area's plus half the difference of the widths, the top edge
// likewise, each half rounded toward zero (a window larger than the work area
// overhangs it evenly on both sides).
screen_point centred_on(const monitor_area& monitor, screen_size outer);

// The outer top-left corner of a window built from the settings: centred on
// its centring monitor when the settings ask for centring and there is one,
// else at the asked position, else none (the windowing system places it).
std::optional<screen_point> window_place(const window_settings& settings, std::span<const monitor_area> monitors,
                                         std::optional<std::size_t> primary, screen_size outer);

}  // namespace zs
