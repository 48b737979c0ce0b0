// The window a page's popup gets: its label, where it stands and how large it
// is (from the page's window features), and its title (from the page's).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace zs {

// A popup's label: "popup-" and a number, which no label of the access list
// names, so a popup has the rights of any window by its origin alone.
std::string popup_label(std::size_t number);

// How many popups may be open at once in the whole application. One click
// may run a loop of window.open (a browser opens one window for it, WebKit
// one for each call), and a page can open windows from each popup it opened:
// beyond this the request is refused, so no page can bury the desktop in
// windows. No service page needs as many at once.
inline constexpr std::size_t max_open_popups = 16;

// Logical pixels, the outer position and the inner size.
struct popup_frame {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// The smallest side a popup gets, as in a browser: a page cannot open a
// window too small to see.
inline constexpr double min_popup_side = 100;

// The frame a page's features ask for (the engine has already fitted them to
// the screen), held to the window limits: each side from min_popup_side to
// the largest window size, each coordinate within the position limits. A
// number that is not finite takes the fallback's.
popup_frame fit_popup_frame(const popup_frame& asked, const popup_frame& fallback);

// The most a popup's title holds of its page's title, in code points: far
// more than a title bar shows, far less than the window system refuses.
inline constexpr std::size_t max_popup_title = 1024;

// The page's title, white space at its ends taken off, cut to
// max_popup_title code points (ill-formed bytes read as U+FFFD); when that
// leaves nothing, the address.
std::string popup_title(std::string_view page_title, std::string_view address);

}  // namespace zs
