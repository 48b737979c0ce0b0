// A page call as the host sees it, and the one way back to the calling page.
// The command bridge creates these; handlers and plug-ins consume them.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/base/result.hpp"

namespace zs {

// Success or error, each carrying a JSON value.
struct page_command_answer {
  bool ok = true;
  nlohmann::json body;

  static page_command_answer success(nlohmann::json value) { return {true, std::move(value)}; }
  static page_command_answer failure(nlohmann::json value) { return {false, std::move(value)}; }
};

// The bridge's means of replying: called at most once, on any thread. The
// channel that holds it knows the call it answers.
using page_responder = std::function<void(page_command_answer answer)>;

// Shared between the bridge and whoever holds the request; the first answer
// empties the slot.
struct answer_slot {
  std::mutex mutex;
  std::optional<page_responder> responder;
};

struct answer_channel {
  app_window webview;
  std::string command_name;
  std::uint32_t callback_id = 0;
  std::uint32_t error_id = 0;
  std::shared_ptr<answer_slot> slot;
};

// Answers through the slot. A second answer is a fault: it throws
// std::logic_error("resolver consumed"), ending the work in hand.
void answer_invoke(answer_channel channel, page_command_answer answer);
// Answers with a success value, or with an error whose text the page
// receives as a JSON string. Consumes the channel; a second answer throws
// "resolver consumed" like answer_invoke.
void answer_invoke_with_value(answer_channel channel, result<nlohmann::json> value);

struct page_command_request {
  std::string command_name;
  // JSON arguments keyed by name; when raw is set the call carried bytes instead.
  nlohmann::json arguments = nlohmann::json::object();
  std::optional<std::vector<std::uint8_t>> raw;
  std::map<std::string, std::string> headers;
  app_window caller;  // the calling web view (and its window: they share the label)
  // The address of the calling page when it made the call.
  std::string page_address;
  // The calling page's load (window_record::page_load) when it made the call.
  std::uint64_t page_load = 0;
  answer_channel channel;
  // The capability entries that allowed the call, when any did.
  std::optional<nlohmann::json> matched_grants;
};

// Returns true when it took the call (answered it or handed it to a task);
// false leaves the answer to the bridge ("Command NAME not found").
using page_command_handler = std::function<bool(page_command_request request)>;

}  // namespace zs
