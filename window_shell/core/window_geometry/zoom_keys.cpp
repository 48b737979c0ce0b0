#include "window_shell/core/window_geometry/zoom_keys.hpp"

#include <algorithm>

#include "window_shell/core/window_settings/window_limits.hpp"

namespace zs {

double zoom_after(double current, zoom_step step) {
  // Starting from 1.0 means actual_size gives the page's own size. From 1.0, larger gives 1.1 and
  // smaller gives about 0.909, both before clamping.
  double zoom = 1.0;
  switch (step) {
    case zoom_step::larger:
      zoom = current * zoom_step_factor;
      break;
    case zoom_step::smaller:
      zoom = current / zoom_step_factor;
      break;
    case zoom_step::actual_size:
      break;
  }
  return std::clamp(zoom, window_limits::min_zoom, window_limits::max_zoom);
}

}  // namespace zs
