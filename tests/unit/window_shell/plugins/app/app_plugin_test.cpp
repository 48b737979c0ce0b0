/*
 * Checks, through the bridge fixture, that the app plug-in answers name, version and
 * shell_version, each as its expected text.
 */
#include "window_shell/plugins/app/app_plugin.hpp"
#include "tests/support/bridge_fixture.hpp"

using bridge_test::fixture;

TEST(app_commands, answer_the_name_and_versions) {
  fixture f;
  EXPECT_EQ(f.one(f.message("plugin:app|name")).body, "ZOLVI");
  EXPECT_EQ(f.one(f.message("plugin:app|version")).body, "1.0.0");
  EXPECT_EQ(f.one(f.message("plugin:app|shell_version")).body, std::string(zs::shell_version));
}
