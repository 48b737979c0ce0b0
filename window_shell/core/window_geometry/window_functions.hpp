// What the window manager lets the user do with a window, from the settings
// it was built with.
#pragma once
#include "window_shell/core/window_settings/window_settings.hpp"

namespace zs {

// A window is maximised only when its settings allow it and it can be resized
// at that moment: one that may not be resized keeps its size whatever its
// maximizable setting says.
constexpr bool can_maximize(bool maximizable, bool resizable) { return maximizable && resizable; }

struct window_functions {
  bool move = true;
  bool resize = false;
  bool minimize = false;
  bool maximize = false;
  bool close = false;
  bool operator==(const window_functions&) const = default;
};

// Every window may be moved; the others follow the settings of the same
// names, the maximise function by can_maximize.
window_functions window_functions_of(const window_settings& settings);

}  // namespace zs
