#include <gtest/gtest.h>

#include <cstdint>

#include "context/icons/icon_data.hpp"

namespace {

struct pixel {
  std::uint8_t r, g, b, a;
};

pixel at(const std::uint8_t* rgba, std::uint32_t size, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = rgba + (std::size_t(y) * size + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

struct rendering {
  const char* name;
  const std::uint8_t* rgba;
  std::uint32_t size;
};

const rendering renderings[] = {
    {"window icon", zolvi::icons::window_icon_rgba, zolvi::icons::window_icon_size},
    {"small icon", zolvi::icons::small_icon_rgba, zolvi::icons::small_icon_size},
};

// The mark is a blue-to-violet emblem on a transparent ground: transparent
// corners, an opaque body, blue towards the top left and violet towards the
// bottom right, and straight (not premultiplied) colour.
TEST(icon_data, both_sizes_show_the_mark) {
  for (const rendering& r : renderings) {
    SCOPED_TRACE(r.name);
    const std::uint32_t s = r.size, last = s - 1;
    for (auto [x, y] : {std::pair{0u, 0u}, {last, 0u}, {last, last}})
      EXPECT_EQ(at(r.rgba, s, x, y).a, 0) << x << "," << y;

    std::size_t clear = 0, opaque = 0, clear_with_colour = 0;
    for (std::uint32_t i = 0; i < s * s; ++i) {
      const std::uint8_t* p = r.rgba + i * 4;
      clear += p[3] == 0;
      opaque += p[3] == 255;
      clear_with_colour += p[3] == 0 && (p[0] | p[1] | p[2]);
    }
    EXPECT_GT(clear, s * s / 10);
    EXPECT_GT(opaque, s * s / 3);
    EXPECT_EQ(clear_with_colour, 0u);

    const pixel top_left = at(r.rgba, s, s * 22 / 128, s * 30 / 128);
    const pixel bottom_right = at(r.rgba, s, s * 106 / 128, s * 90 / 128);
    EXPECT_EQ(top_left.a, 255);
    EXPECT_EQ(bottom_right.a, 255);
    EXPECT_GT(top_left.b, top_left.r);
    EXPECT_GT(bottom_right.b, bottom_right.g);
    EXPECT_GT(bottom_right.r, top_left.r);  // towards violet
  }
}

}  // namespace
