// RGBA pixels with their size: four bytes a pixel (red, green, blue, alpha),
// rows from top to bottom.
#pragma once
#include <algorithm>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace zolvi {

class icon_image {
 public:
  // Borrows pixels that live for the whole run (the program's static data).
  icon_image(std::span<const std::uint8_t> borrowed, std::uint32_t width, std::uint32_t height)
      : pixels_(borrowed), width_(width), height_(height) {}
  icon_image(std::vector<std::uint8_t> owned, std::uint32_t width, std::uint32_t height)
      : pixels_(std::move(owned)), width_(width), height_(height) {}

  std::span<const std::uint8_t> rgba() const {
    if (auto* b = std::get_if<std::span<const std::uint8_t>>(&pixels_)) return *b;
    return std::get<std::vector<std::uint8_t>>(pixels_);
  }
  bool borrowed() const { return pixels_.index() == 0; }
  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }

  friend bool operator==(const icon_image& a, const icon_image& b) {
    auto x = a.rgba(), y = b.rgba();
    return a.width_ == b.width_ && a.height_ == b.height_ && std::equal(x.begin(), x.end(), y.begin(), y.end());
  }

 private:
  std::variant<std::span<const std::uint8_t>, std::vector<std::uint8_t>> pixels_;
  std::uint32_t width_;
  std::uint32_t height_;
};

}  // namespace zolvi
