// Events the shell delivers to window-event handlers, on the event-loop thread.
#pragma once
#include <variant>

namespace zs {

// The user, the window manager or request_window_close asked the window to
// close. Every handler sees it; the window closes unless one of them vetoed.
struct close_requested {
  bool vetoed = false;
};
// The window is gone; handles to it now find no window.
struct window_destroyed {};
struct window_focused {
  bool focused = false;
};
struct window_resized {
  int width = 0;  // inner size, logical units
  int height = 0;
};
struct window_moved {
  int x = 0;
  int y = 0;
};

using window_event = std::variant<close_requested, window_destroyed, window_focused, window_resized, window_moved>;

// Keeps the window open once all handlers have run. Does nothing for any
// other event.
inline void veto_close_request(window_event& event) {
  if (auto* request = std::get_if<close_requested>(&event)) request->vetoed = true;
}

}  // namespace zs
