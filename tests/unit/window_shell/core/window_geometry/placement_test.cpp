#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "window_shell/core/window_geometry/placement.hpp"

namespace {

using zs::monitor_area;
using zs::screen_point;
using zs::screen_size;

// A laptop panel with a task bar at its top, and to its right a larger
// monitor at twice the scale, its top edge lower.
const std::vector<monitor_area> two_monitors = {
    {{0, 0, 1920, 1080}, {0, 32, 1920, 1048}, 1},
    {{1920, 100, 1280, 720}, {1920, 100, 1280, 700}, 2},
};

zs::window_settings placed(bool center, std::optional<double> x, std::optional<double> y) {
  zs::window_settings s;
  s.center = center;
  s.x = x;
  s.y = y;
  return s;
}

TEST(window_placement, the_hit_test_takes_the_left_and_top_edges_and_leaves_the_right_and_bottom_ones) {
  struct row {
    screen_point point;
    std::optional<std::size_t> monitor;
  };
  const row rows[] = {
      {{0, 0}, 0},       {{1919, 1079}, 0}, {{1920, 100}, 1}, {{1919, 100}, 0}, {{3199, 819}, 1}, {{3200, 819}, {}},
      {{3199, 820}, {}}, {{1920, 99}, {}},  {{0, 1080}, {}},  {{-1, 0}, {}},    {{0, -1}, {}},
  };
  for (const row& r : rows)
    EXPECT_EQ(zs::monitor_at(two_monitors, r.point), r.monitor) << r.point.x << "," << r.point.y;
  EXPECT_EQ(zs::monitor_at({}, {0, 0}), std::nullopt);
}

TEST(window_placement, a_point_picks_the_monitor_that_holds_it_rounded_down_and_no_point_the_primary_one) {
  struct row {
    const char* what;
    std::optional<double> x, y;
    std::optional<std::size_t> primary;
    std::optional<std::size_t> monitor;
  };
  const row rows[] = {
      {"no point: the primary monitor", {}, {}, 1, 1},
      {"no monitor is primary: the first", {}, {}, {}, 0},
      {"a primary that is not in the list is none", {}, {}, 7, 0},
      {"x without y is no point", 10.0, {}, 1, 1},
      {"y without x is no point", {}, 10.0, 1, 1},
      {"a point on the second monitor", 2000.0, 500.0, 0, 1},
      {"1919.7 is 1919, not 1920", 1919.7, 50.0, 1, 0},
      {"-0.5 is -1, off every monitor", -0.5, 50.0, 0, {}},
      {"a point on no monitor", 5000.0, 5000.0, 0, {}},
  };
  for (const row& r : rows)
    EXPECT_EQ(zs::centring_monitor(placed(true, r.x, r.y), two_monitors, r.primary), r.monitor) << r.what;
  EXPECT_EQ(zs::centring_monitor(placed(true, {}, {}), {}, {}), std::nullopt);
}

TEST(window_placement, centring_halves_the_differences_in_physical_pixels_toward_zero) {
  struct row {
    monitor_area monitor;
    screen_size outer;
    screen_point corner;
  };
  const row rows[] = {
      // The work area, not the whole monitor: the task bar's 32 pixels are left out.
      {two_monitors[0], {900, 600}, {510, 256}},
      {two_monitors[0], {901, 601}, {509, 255}},
      // At scale 2: (2560 - 1800) / 2 = 380 physical, 190 logical.
      {two_monitors[1], {900, 600}, {2110, 150}},
      // 4219 physical pixels: back in logical ones the half pixel goes toward zero.
      {two_monitors[1], {901, 601}, {2109, 149}},
      // Larger than the work area: it overhangs both sides, the half toward zero.
      {two_monitors[0], {2001, 1049}, {-40, 32}},
      {two_monitors[0], {2003, 1051}, {-41, 31}},
      {{{0, 0, 1000, 800}, {0, 0, 1000, 800}, 2}, {1001, 801}, {0, 0}},
      {{{-1280, 0, 1280, 1024}, {-1280, 0, 1280, 1024}, 1}, {1281, 1025}, {-1280, 0}},
      {{{-1280, 0, 1280, 1024}, {-1280, 0, 1280, 1024}, 1}, {1283, 1027}, {-1281, -1}},
  };
  for (const row& r : rows) {
    const screen_point got = zs::centred_on(r.monitor, r.outer);
    EXPECT_EQ(got, r.corner) << r.outer.width << "x" << r.outer.height << " -> " << got.x << "," << got.y;
  }
}

TEST(window_placement, centring_replaces_the_position_unless_no_monitor_holds_the_point) {
  const screen_size outer{900, 600};
  struct row {
    zs::window_settings settings;
    std::optional<screen_point> place;
  };
  const row rows[] = {
      {placed(false, {}, {}), {}},
      {placed(false, 10.4, 20.5), screen_point{10, 21}},
      {placed(false, -10.5, 7.0), screen_point{-11, 7}},
      {placed(false, 10.0, {}), {}},  // one of the two places nothing
      {placed(true, {}, {}), screen_point{2110, 150}},
      {placed(true, 10.0, {}), screen_point{2110, 150}},
      {placed(true, 100.0, 100.0), screen_point{510, 256}},
      {placed(true, 5000.0, 5000.0), screen_point{5000, 5000}},  // off every monitor: stays where asked
  };
  for (const row& r : rows) EXPECT_EQ(zs::window_place(r.settings, two_monitors, 1, outer), r.place);
  // Without monitors a centred window keeps its position, or the system places it.
  EXPECT_EQ(zs::window_place(placed(true, 3.0, 4.0), {}, {}, outer), (screen_point{3, 4}));
  EXPECT_EQ(zs::window_place(placed(true, {}, {}), {}, {}, outer), std::nullopt);
}

TEST(window_placement, the_inner_size_is_rounded_to_whole_pixels) {
  zs::window_settings s;
  EXPECT_EQ(zs::inner_size_of(s), (screen_size{800, 600}));
  s.width = 900.5;
  s.height = 599.4;
  EXPECT_EQ(zs::inner_size_of(s), (screen_size{901, 599}));
}

}  // namespace
