// An application of the real context (access list included) on the
// hand-driven backend, with a recording page-command handler.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/test_app.hpp"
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
    builder.page_commands = [this](zs::page_command_request request) {
      handled.push_back(request.command_name);
      return handler(request);
    };
    if (adjust) adjust(builder);
    backend = std::make_unique<zs::testing::test_backend>(std::move(origin));
    app = test_app::start(std::move(builder), *backend);
    key = app->page_call_key();
  }

  nlohmann::json message(const std::string& cmd, nlohmann::json payload = nlohmann::json::object()) const {
    return test_app::page_message(cmd, std::move(payload));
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

  // A message text as the shell's script sends it: this run's key, the token
  // of the page the window shows now, then the call's JSON text.
  std::string framed(std::string_view call, const std::string& label = "main") const {
    return key + backend->window(label)->load_token + std::string(call);
  }

  // Sends a message text as it is and returns the reply texts that arrived for it.
  std::vector<std::string> send(std::string_view text, const std::string& label = "main") {
    const auto before = backend->reply_texts().size();
    backend->page_send(label, text);
    backend->run_pending();
    std::vector<std::string> texts;
    const auto all = backend->reply_texts();
    for (auto i = before; i < all.size(); ++i) texts.push_back(all[i].second);
    return texts;
  }

  // The one answer of a call; fails the test when there is not exactly one.
  zs::page_command_answer one(const nlohmann::json& request, const std::string& label = "main") {
    auto answers = call(request, label);
    EXPECT_EQ(answers.size(), 1u) << request.dump();
    return answers.empty() ? zs::page_command_answer::failure("no answer") : answers.front();
  }
};

}  // namespace bridge_test
