// The executable's icon images: the standard uncompressed 32-bit layout (a
// bitmap information header, the colour bitmap bottom-up in blue, green, red,
// alpha order, and a one-bit mask that is set where alpha is 0), and the icon
// file that carries them to the resource compiler.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace zolvi::resources {

// `rgba` holds size × size pixels, red, green, blue, alpha, rows top to bottom.
std::vector<std::uint8_t> icon_image(std::uint32_t size, std::span<const std::uint8_t> rgba);

struct icon_entry {
  std::uint32_t size;
  std::vector<std::uint8_t> image;
};

// An .ico file holding the images in the order given.
std::vector<std::uint8_t> icon_file(const std::vector<icon_entry>& entries);

}  // namespace zolvi::resources
