/*
 * Derives the actions the window manager allows from the settings: moving is always allowed, and
 * maximising also needs resizing.
 */
#include "window_shell/core/window_geometry/window_functions.hpp"

namespace zs {

window_functions window_functions_of(const window_settings& settings) {
  return {.move = true,
          .resize = settings.resizable,
          .minimize = settings.minimizable,
          .maximize = can_maximize(settings.maximizable, settings.resizable),
          .close = settings.closable};
}

}  // namespace zs
