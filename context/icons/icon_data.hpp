// The mark's pixels, rendered at build time from context/icons/mark.svg:
// straight (not premultiplied) RGBA, four bytes a pixel, rows from top to
// bottom. The window icon and the executable's icons are all made from these.
#pragma once
#include <cstdint>

namespace zolvi::icons {

inline constexpr std::uint32_t window_icon_size = 128;
inline constexpr std::uint32_t small_icon_size = 32;

extern const std::uint8_t window_icon_rgba[window_icon_size * window_icon_size * 4];
extern const std::uint8_t small_icon_rgba[small_icon_size * small_icon_size * 4];

}  // namespace zolvi::icons
