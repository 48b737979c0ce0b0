// The launcher's application, real context and access list included, on the
// hand-driven backend: what the bridge and plug-in fixtures both start.
#pragma once
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "context/app_context/app_context.hpp"
#include "window_shell/core/app/application.hpp"
#include "window_shell/testing/test_backend.hpp"

namespace test_app {

// Built from BUILDER and started; the backend's pending work has run.
inline std::shared_ptr<zs::application> start(zs::app_builder builder, zs::testing::test_backend& backend) {
  auto context = zolvi::build_app_context();
  auto built = zs::application::build(std::move(builder), zolvi::shell_config_of(std::move(context)), backend,
                                      {"com.zolvipc2.app", true});
  EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.failure().text);
  auto app = built.value();
  backend.run([a = app] { a->start(); });
  backend.run_pending();
  return app;
}

// A page call as the page's half of the transport writes it, with reply ids
// 11 and 12 (the backend's page_post sends it with the key and the token).
inline nlohmann::json page_message(const std::string& cmd, nlohmann::json payload = nlohmann::json::object()) {
  return {{"cmd", cmd},   {"callback", 11},
          {"error", 12},  {"payload", std::move(payload)},
          {"raw", false}, {"headers", nlohmann::json::object()}};
}

}  // namespace test_app
