/*
 * Checks that zoom_after multiplies the current zoom by 1.1 for a larger step, divides by 1.1 for
 * a smaller one, returns 1.0 for actual size, and holds the result between window_limits' min_zoom
 * and max_zoom.
 */
#include <gtest/gtest.h>

#include "window_shell/core/window_geometry/zoom_keys.hpp"
#include "window_shell/core/window_settings/window_limits.hpp"

namespace {

using zs::zoom_step;

// The 9.5 and 0.105 rows start one step short of a limit, so the step would overshoot and the
// expected result is the limit itself; a step away from a limit is an ordinary multiply or divide.
TEST(zoom_keys, a_step_is_a_tenth_and_stops_at_the_limits_a_page_has) {
  namespace limits = zs::window_limits;
  struct row {
    double current;
    zoom_step step;
    double zoom;
  };
  const row rows[] = {
      {1.0, zoom_step::larger, 1.1},
      {1.0, zoom_step::smaller, 1.0 / 1.1},
      {2.0, zoom_step::actual_size, 1.0},
      {9.5, zoom_step::larger, limits::max_zoom},
      {limits::max_zoom, zoom_step::larger, limits::max_zoom},
      {limits::max_zoom, zoom_step::smaller, limits::max_zoom / 1.1},
      {0.105, zoom_step::smaller, limits::min_zoom},
      {limits::min_zoom, zoom_step::smaller, limits::min_zoom},
      {limits::min_zoom, zoom_step::larger, limits::min_zoom * 1.1},
      {limits::min_zoom, zoom_step::actual_size, 1.0},
  };
  for (const row& r : rows) EXPECT_DOUBLE_EQ(zs::zoom_after(r.current, r.step), r.zoom) << r.current;
}

// Five steps up (about 1.61, under the maximum) and five down cancel exactly in arithmetic, so
// only floating point rounding is left, hence EXPECT_NEAR instead of equality.
TEST(zoom_keys, a_run_of_steps_comes_back_to_where_it_started) {
  double zoom = 1.0;
  for (int i = 0; i < 5; ++i) zoom = zs::zoom_after(zoom, zoom_step::larger);
  for (int i = 0; i < 5; ++i) zoom = zs::zoom_after(zoom, zoom_step::smaller);
  EXPECT_NEAR(zoom, 1.0, 1e-12);
}

}  // namespace
