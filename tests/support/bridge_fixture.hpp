// An application of the real context (access list included) on the
// hand-driven backend, with a recording page-command handler.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "context/app_context/app_context.hpp"
#include "window_shell/builder/new_app_builder.hpp"
#include "window_shell/core/app/application.hpp"
#include "window_shell/core/bridge/command_bridge.hpp"
#include "window_shell/testing/test_backend.hpp"

namespace bridge_test {

struct fixture {
  std::unique_ptr<zs::testing::test_backend> backend;
  std::shared_ptr<zs::application> app;
  std::string key;
  std::vector<std::string> handled;  // command names the handler saw
  std::function<bool(zs::page_command_request&)> handler = [](zs::page_command_request&) { return false; };

  explicit fixture(std::string origin = "zolvi://localhost", std::function<void(zs::app_builder&)> adjust = nullptr) {
    auto made = zs::new_app_builder();
    EXPECT_TRUE(made.ok());
    auto builder = std::move(made.value());
    key = builder.page_call_key;
    builder.page_commands = [this](zs::page_command_request request) {
      handled.push_back(request.command_name);
      return handler(request);
    };
    if (adjust) adjust(builder);
    auto context = zolvi::build_app_context();
    backend = std::make_unique<zs::testing::test_backend>(std::move(origin));
    auto built = zs::application::build(std::move(builder), zolvi::shell_config_of(std::move(context)), *backend,
                                        {"com.zolvipc2.app", true});
    EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.failure().text);
    app = built.value();
    backend->run([a = app] { a->start(); });
    backend->run_pending();
  }

  nlohmann::json message(const std::string& cmd, nlohmann::json payload = nlohmann::json::object()) const {
    return {{"cmd", cmd},   {"callback", 11},
            {"error", 12},  {"payload", std::move(payload)},
            {"raw", false}, {"headers", nlohmann::json::object()},
            {"key", key}};
  }

  // Posts from the window's page and returns the answers that arrived for it.
  std::vector<zs::page_command_answer> call(const nlohmann::json& request, const std::string& label = "main") {
    const auto before = backend->replies().size();
    backend->page_post(label, request);
    backend->run_pending();
    std::vector<zs::page_command_answer> answers;
    const auto all = backend->replies();
    for (auto i = before; i < all.size(); ++i) answers.push_back(all[i].second);
    return answers;
  }

  // The one answer of a call; fails the test when there is not exactly one.
  zs::page_command_answer one(const nlohmann::json& request, const std::string& label = "main") {
    auto answers = call(request, label);
    EXPECT_EQ(answers.size(), 1u) << request.dump();
    return answers.empty() ? zs::page_command_answer::failure("no answer") : answers.front();
  }
};

}  // namespace bridge_test
