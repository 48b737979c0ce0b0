// An application on the hand-driven backend, for tests.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "window_shell/builder/new_app_builder.hpp"
#include "window_shell/core/app/application.hpp"
#include "window_shell/core/app/shell_config.hpp"
#include "window_shell/core/window_settings/window_settings.hpp"
#include "window_shell/testing/test_backend.hpp"

namespace shell_test {

// With create set to false, the window is declared in the config but not built at start-up.
inline zs::window_settings window(std::string label, bool create = true) {
  zs::window_settings w;
  w.label = std::move(label);
  w.create = create;
  return w;
}

inline zs::shell_config context_with(std::vector<zs::window_settings> windows) {
  zs::shell_config config{};
  // This identifier matches the one start passes to build.
  config.identity.identifier = "com.zolvipc2.app";
  config.windows = std::move(windows);
  return config;
}

// Returns a builder carrying the standard built-in plug-ins. A failure is recorded without
// stopping the test.
inline zs::app_builder builder() {
  auto b = zs::new_app_builder();
  EXPECT_TRUE(b.ok());
  return std::move(b.value());
}

// The backend is owned uniquely and must outlive the application, which keeps a reference to it.
struct running_app {
  std::unique_ptr<zs::testing::test_backend> backend;
  std::shared_ptr<zs::application> app;

  zs::app_handle handle() { return app->handle(); }
  // Runs the backend's queued loop work and returns how many items ran.
  std::size_t pump() { return backend->run_pending(); }
};

// Builds and starts; the start-up steps run inside the loop's start.
inline running_app start(zs::app_builder b, zs::shell_config context, std::string origin = "zolvi://localhost") {
  // If the build fails, the returned app stays null, which is why tests assert on r.app.
  running_app r;
  r.backend = std::make_unique<zs::testing::test_backend>(std::move(origin));
  auto built = zs::application::build(std::move(b), std::move(context), *r.backend, {"com.zolvipc2.app", true});
  EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.failure().text);
  if (!built.ok()) return r;
  r.app = built.value();
  // The app is captured by shared pointer, so the start-up closure keeps it alive while the
  // backend runs it.
  r.backend->run([app = r.app] { app->start(); });
  return r;
}

}  // namespace shell_test
