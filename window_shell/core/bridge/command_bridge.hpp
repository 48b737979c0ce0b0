// The command bridge: the host's end of the page transport, after the web
// view's page channel (page_channel.hpp) has checked the page-call key and the
// page load's token and read the call's JSON text. Every call is read into a
// page call, is judged by the access gate for the calling page's origin, and
// then goes to a plug-in or to the application's page-command handler. Each
// call gets exactly one answer.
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

// Reads a message of the page; the failure text says what is wrong with it.
result<page_call> read_page_call(const nlohmann::json& message);
result<page_call> read_page_call(nlohmann::json&& message);

// The router the builder installs: runs on the event-loop thread, with a
// message its page channel admitted (or one the host makes itself).
void route_page_message(const app_window& webview, nlohmann::json message, page_reply reply);

// Installs the page-message router on a builder (new_app_builder does this,
// and adds the built-in plug-ins).
void install_command_bridge(app_builder& builder);

}  // namespace zs
