#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "window_shell/win32/random_source.hpp"

// Two draws of 32 bytes agree by chance with a probability of 2^-256, and a
// buffer the generator did not write would still hold its zeros.
TEST(system_random, fills_every_byte_and_differs_between_draws) {
  std::array<unsigned char, 32> first{}, second{};
  ASSERT_TRUE(zs::win32::system_random().fill(first));
  ASSERT_TRUE(zs::win32::system_random().fill(second));
  EXPECT_NE(first, second);

  std::vector<unsigned char> large(1 << 16, 0);
  ASSERT_TRUE(zs::win32::system_random().fill(large));
  const auto zeros = std::count(large.begin(), large.end(), 0);
  EXPECT_LT(zeros, 1024);  // about 256 expected
  std::vector<unsigned char> none;
  EXPECT_TRUE(zs::win32::system_random().fill(none));
}
