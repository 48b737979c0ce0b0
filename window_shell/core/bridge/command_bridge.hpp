// The command bridge: the host's end of the page transport. Every message
// passes the page-call key test, is read into a page call, is judged by the
// access gate for the calling page's origin, and then goes to a plug-in or to
// the application's page-command handler. Each call that passes the key test
// gets exactly one answer.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "window_shell/core/app/app_builder.hpp"
#include "window_shell/core/app/page_command.hpp"
#include "window_shell/core/app/plugin.hpp"
#include "window_shell/core/base/result.hpp"

namespace zs {

// "Command " + name + " not found".
std::string command_not_found(std::string_view name);

// One transport message, checked and taken apart.
struct page_call {
  std::string command_name;
  std::uint32_t callback_id = 0;
  std::uint32_t error_id = 0;
  nlohmann::json payload;
  std::optional<std::vector<std::uint8_t>> raw;
  std::map<std::string, std::string> headers;
};

// Whether the message carries this run's key. Compares in time independent of
// where the texts differ, so a page cannot learn the key a character at a time.
bool carries_page_call_key(const nlohmann::json& message, std::string_view key);

// Reads a message that carries the right key; the failure text says what is
// wrong with it.
result<page_call> read_page_call(const nlohmann::json& message);
result<page_call> read_page_call(nlohmann::json&& message);

// The router the builder installs: runs on the event-loop thread.
void route_page_message(const app_window& webview, nlohmann::json message, page_reply reply);

// Installs the page-message router on a builder (new_app_builder does this,
// and adds the built-in plug-ins).
void install_command_bridge(app_builder& builder);

}  // namespace zs
