/*
 * Checks that a result holds either its value or a failure whose text is kept.
 */
#include "window_shell/core/base/result.hpp"

#include <gtest/gtest.h>

TEST(result, holds_value_or_failure) {
  zs::result<int> good = 3;
  zs::result<int> bad = zs::error{"no"};
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, 3);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.failure().text, "no");
}
