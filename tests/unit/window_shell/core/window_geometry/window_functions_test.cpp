#include <gtest/gtest.h>

#include "window_shell/core/window_geometry/window_functions.hpp"

namespace {

TEST(window_functions, follow_the_settings_and_maximise_only_a_resizable_window) {
  struct row {
    const char* name;
    bool resizable, minimizable, maximizable, closable;
    zs::window_functions functions;
  };
  const row rows[] = {
      {"defaults", true, true, true, true, {true, true, true, true, true}},
      // The launcher's main window: neither resized nor maximised.
      {"fixed", false, true, false, true, {true, false, true, false, true}},
      {"maximizable but fixed", false, true, true, true, {true, false, true, false, true}},
      {"resizable only", true, false, false, false, {true, true, false, false, false}},
      {"closable only", false, false, false, true, {true, false, false, false, true}},
      {"nothing", false, false, false, false, {true, false, false, false, false}},
  };
  for (const row& r : rows) {
    zs::window_settings s;
    s.resizable = r.resizable;
    s.minimizable = r.minimizable;
    s.maximizable = r.maximizable;
    s.closable = r.closable;
    EXPECT_EQ(zs::window_functions_of(s), r.functions) << r.name;
  }
}

TEST(window_functions, size_limits_leave_the_maximise_rule_to_the_settings) {
  // Limits that pin the size are the window manager's to read; the rule
  // itself goes by resizable and maximizable alone.
  zs::window_settings s;
  s.min_width = s.max_width = 640;
  s.min_height = s.max_height = 480;
  EXPECT_TRUE(zs::window_functions_of(s).maximize);
  s.max_width = 100;  // below the inner width
  EXPECT_TRUE(zs::window_functions_of(s).maximize);
  s.resizable = false;
  EXPECT_FALSE(zs::window_functions_of(s).maximize);
  EXPECT_FALSE(zs::can_maximize(true, false));
  EXPECT_FALSE(zs::can_maximize(false, true));
  EXPECT_TRUE(zs::can_maximize(true, true));
}

}  // namespace
