// How large a window a page may ask for, where it may put it and how far it
// may zoom its page. A page's numbers go straight to the windowing system and
// the web engine, which allocate by them: a window of 40000 × 40000 took
// gigabytes, and a zoom of 1e308 made the web process grow without end while
// the program stopped answering. The limits are fixed, not taken from the
// monitors, so that a call means the same on every machine and with every
// arrangement of monitors; they lie well beyond any real monitor.
//
//   sizes (width, height, their smallest and largest values): 0 to 16384
//     pixels per side, logical (a physical size is held to the same number
//     in physical pixels, which is no more in logical ones);
//   positions (x, y): -32768 to 32768;
//   zoom factors: 0.1 to 10.
//
// Ends included; a number that is not finite is never within them.
#pragma once
#include <string_view>

namespace zs::window_limits {

inline constexpr double max_size = 16384;
inline constexpr double max_position = 32768;
inline constexpr double min_zoom = 0.1;
inline constexpr double max_zoom = 10;

// What a refusal says it expected ("invalid value: FOUND, expected WHAT").
inline constexpr std::string_view expect_size = "a size from 0 to 16384";
inline constexpr std::string_view expect_position = "a position from -32768 to 32768";
inline constexpr std::string_view expect_zoom = "a zoom factor from 0.1 to 10";

// The comparisons are false for NaN, so it falls outside every range.
constexpr bool is_size(double value) { return value >= 0 && value <= max_size; }
constexpr bool is_position(double value) { return value >= -max_position && value <= max_position; }
constexpr bool is_zoom(double value) { return value >= min_zoom && value <= max_zoom; }

}  // namespace zs::window_limits
