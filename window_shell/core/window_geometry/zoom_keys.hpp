// The page zoom the keyboard gives a window whose settings turn the zoom keys
// on: one step larger, one smaller, or back to the page's own size.
#pragma once

namespace zs {

enum class zoom_step { larger, smaller, actual_size };

// How much one step changes the zoom factor.
inline constexpr double zoom_step_factor = 1.1;

// The zoom factor after one step from the current one, held to the factors a
// page may set (window_limits), so the keys reach no further than a page.
double zoom_after(double current, zoom_step step);

}  // namespace zs
