/*
 * Builds the executable's icon images and the .ico file around them, all integers little-endian.
 * icon_image turns top-down RGBA pixels into a 40-byte bitmap header, bottom-up BGRA rows and a
 * one-bit mask. icon_file writes a 6-byte header and one 16-byte directory entry per image, then
 * appends the images in the same order, each entry holding its image's byte count and where it
 * starts in the file.
 */
#include "context/resources/icon_image.hpp"

#include <stdexcept>

namespace zolvi::resources {

namespace {
// Low byte first; put32 builds on it by writing the low 16 bits, then the high 16.
void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}
}  // namespace

std::vector<std::uint8_t> icon_image(std::uint32_t size, std::span<const std::uint8_t> rgba) {
  if (size == 0 || size > 256 || rgba.size() != std::size_t(size) * size * 4) {
    throw std::invalid_argument("icon_image: pixel data does not match the size");
  }
  // Each mask row is padded to a whole number of 32-bit words: size 32 gives 4 bytes a row, size
  // 128 gives 16, size 1 still gives 4.
  const std::uint32_t mask_row = ((size + 31) / 32) * 4;
  std::vector<std::uint8_t> out;
  out.reserve(40 + std::size_t(size) * size * 4 + std::size_t(mask_row) * size);

  put32(out, 40);                                         // header size
  put32(out, size);                                       // width
  put32(out, size * 2);                                   // height: colour bitmap and mask together
  put16(out, 1);                                          // planes
  put16(out, 32);                                         // bits per pixel
  for (int field = 0; field < 6; ++field) put32(out, 0);  // compression .. important colours

  // row-- > 0 visits rows size-1 down to 0, so the last top-down row is written first; each
  // pixel's red and blue change places.
  for (std::uint32_t row = size; row-- > 0;) {
    for (std::uint32_t x = 0; x < size; ++x) {
      const std::uint8_t* px = &rgba[(std::size_t(row) * size + x) * 4];
      out.insert(out.end(), {px[2], px[1], px[0], px[3]});
    }
  }
  for (std::uint32_t row = size; row-- > 0;) {
    std::vector<std::uint8_t> bits(mask_row, 0);
    for (std::uint32_t x = 0; x < size; ++x) {
      // The leftmost pixel takes the highest bit: x = 9 sets 0x40 in bits[1].
      if (rgba[(std::size_t(row) * size + x) * 4 + 3] == 0) bits[x / 8] |= 0x80 >> (x % 8);
    }
    out.insert(out.end(), bits.begin(), bits.end());
  }
  return out;
}

std::vector<std::uint8_t> icon_file(const std::vector<icon_entry>& entries) {
  std::vector<std::uint8_t> out;
  put16(out, 0);  // reserved
  put16(out, 1);  // icons
  put16(out, static_cast<std::uint32_t>(entries.size()));
  // The first image starts after the header and every directory entry: two entries put it at 6 +
  // 32 = 38.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
  for (const auto& entry : entries) {
    // A single byte cannot hold 256, so that size is written as 0; icon_image refuses anything
    // larger.
    out.push_back(static_cast<std::uint8_t>(entry.size == 256 ? 0 : entry.size));
    out.push_back(static_cast<std::uint8_t>(entry.size == 256 ? 0 : entry.size));
    out.push_back(0);  // colour count
    out.push_back(0);  // reserved
    put16(out, 1);     // planes
    put16(out, 32);    // bits per pixel
    put32(out, static_cast<std::uint32_t>(entry.image.size()));
    put32(out, offset);
    offset += static_cast<std::uint32_t>(entry.image.size());
  }
  for (const auto& entry : entries) out.insert(out.end(), entry.image.begin(), entry.image.end());
  return out;
}

}  // namespace zolvi::resources
