/*
 * Checks that result holds either a value or an error, and that the propagation macros return the
 * first failure unchanged.
 */
#include "window_shell/core/base/result.hpp"

#include <gtest/gtest.h>

#include <string>

TEST(result, holds_value_or_failure) {
  zs::result<int> good = 3;
  zs::result<int> bad = zs::error{"no"};
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, 3);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.failure().text, "no");
}

namespace {

zs::result<int> half(int n) {
  if (n % 2 != 0) return zs::error{"odd: " + std::to_string(n)};
  return n / 2;
}

zs::result<int> quarter(int n) {
  // ZS_TRY binds the value of a successful result to h, or returns the failure from quarter at
  // once.
  ZS_TRY(h, half(n));
  ZS_TRY(q, half(*h));
  return *q;
}

zs::result<std::string> checked(int n, bool check) {
  // In an unbraced if, the else must stay with this if.
  if (check)
    ZS_TRY_STATUS(half(n));
  else
    return std::string("unchecked");
  return std::string("even");
}

}  // namespace

TEST(result, propagation_macros_pass_the_first_failure_on_as_it_came) {
  ASSERT_TRUE(quarter(12).ok());
  EXPECT_EQ(*quarter(12), 3);
  // quarter(6) halves to 3, then fails on the second step with "odd: 3". quarter(7) fails on the
  // first step.
  ASSERT_FALSE(quarter(6).ok());
  EXPECT_EQ(quarter(6).failure().text, "odd: 3");
  EXPECT_EQ(quarter(7).failure().text, "odd: 7");

  EXPECT_EQ(*checked(4, true), "even");
  EXPECT_EQ(checked(5, true).failure().text, "odd: 5");
  EXPECT_EQ(*checked(5, false), "unchecked");
}
