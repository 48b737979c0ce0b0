// The launcher as run_launcher assembles it, built on the hand-driven backend
// and started, with one stand-in plug-in registered ahead of the launcher's
// own so that its state is the one the launcher finds (the first registration
// of a state wins). The loop's pending work is left to the test.
#pragma once
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "context/app_context/app_context.hpp"
#include "context/app_context/app_identifier.hpp"
#include "src/launcher/run_launcher.hpp"
#include "window_shell/core/app/application.hpp"
#include "window_shell/core/app/plugin.hpp"
#include "window_shell/testing/test_backend.hpp"

namespace launcher_test {

struct launcher_app {
  std::unique_ptr<zs::testing::test_backend> backend;
  std::shared_ptr<zs::application> app;

  launcher_app(std::unique_ptr<zs::plugin> stand_in, zolvi::app_context context,
               std::string origin = "zolvi://localhost")
      : backend(std::make_unique<zs::testing::test_backend>(std::move(origin))) {
    auto assembled = zolvi::assemble_launcher();
    EXPECT_TRUE(assembled.ok());
    zs::app_builder builder = std::move(assembled).value();
    builder.plugins.insert(builder.plugins.begin(), std::move(stand_in));
    auto built = zs::application::build(std::move(builder), zolvi::shell_config_of(std::move(context)), *backend,
                                        {std::string(zolvi::app_identifier), true});
    EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.failure().text);
    app = built.value();
    backend->run([a = app] { a->start(); });
  }
};

}  // namespace launcher_test
