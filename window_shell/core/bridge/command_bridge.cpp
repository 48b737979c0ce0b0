#include "window_shell/core/bridge/command_bridge.hpp"

#include <cstdio>
#include <exception>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "window_shell/core/app/application.hpp"
#include "window_shell/core/app/shell_config.hpp"
#include "window_shell/core/app/window_record.hpp"
#include "window_shell/core/arguments/argument_error.hpp"
#include "window_shell/core/bridge/page_message.hpp"
#include "window_shell/core/gate/access_gate.hpp"
#include "window_shell/core/url/url.hpp"

namespace zs {
namespace {

// The gate lives in the state store for the application's lifetime; the
// authority it guards is the configuration's, which the application owns.
// What the gate needs of a page address: the parsed address and whether the
// page is the program's own. Both follow from the address text alone.
struct judged_address {
  url address;
  page_origin origin;
};

struct bridge_state {
  explicit bridge_state(const command_access& authority, own_origin own) : gate(authority, std::move(own)) {}
  access_gate gate;

  // A page calls from the same address again and again; parsing it is the
  // dearest step of the gate's work, so the judgement is kept per address
  // (a handful of windows, a few addresses each; the table starts afresh
  // when it grows past that).
  std::shared_ptr<const judged_address> judge(const std::string& text) {
    std::lock_guard hold(lock);
    if (auto found = judged.find(text); found != judged.end()) return found->second;
    auto parsed = parse_url(text);
    // A page whose address cannot be read is remote and matches no pattern.
    auto entry = parsed.ok()
                     ? std::make_shared<const judged_address>(
                           judged_address{parsed.value(), decide_page_origin(parsed.value(), gate.own())})
                     : std::make_shared<const judged_address>(judged_address{blank(), page_origin::remote(blank())});
    if (judged.size() >= 64) judged.clear();
    judged.emplace(text, entry);
    return entry;
  }

  static const url& blank() {
    static const url about_blank = parse_url("about:blank").value();
    return about_blank;
  }

  std::mutex lock;
  std::unordered_map<std::string, std::shared_ptr<const judged_address>> judged;
};

std::shared_ptr<bridge_state> state_of(const app_handle& app) {
  if (auto found = app.get_managed_state<bridge_state>()) return found;
  auto own = make_own_origin(app.origin());
  if (!own.ok()) return nullptr;
  app.register_state(std::make_shared<bridge_state>(app.config().access, std::move(own.value())));
  return app.get_managed_state<bridge_state>();
}

std::optional<std::uint32_t> reply_id(const nlohmann::json& value) {
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n <= 0xffffffffu) return static_cast<std::uint32_t>(n);
  } else if (value.is_number_integer()) {
    const auto n = value.get<std::int64_t>();
    if (n >= 0 && n <= 0xffffffffll) return static_cast<std::uint32_t>(n);
  } else if (value.is_number_float()) {
    // A page number is a double; whole values in range are ids.
    const double d = value.get<double>();
    if (d >= 0 && d <= 4294967295.0 && d == static_cast<double>(static_cast<std::uint64_t>(d)))
      return static_cast<std::uint32_t>(d);
  }
  return std::nullopt;
}

// The address the calling page shows now: a page that navigated away from its
// first address is judged by where it is.
std::string current_address(const app_window& webview) {
  const auto& record = webview.record();
  if (record->native) {
    auto address = record->native->current_address();
    if (!address.empty()) return address;
  }
  return record->first_address;
}

// Fills the calling page's address into requests that have a place for it.
template <typename R>
void note_page_address(R& request, const std::string& address) {
  if constexpr (requires { request.page_address = address; }) request.page_address = address;
}

// The argument error for a message too deep to handle: names the argument
// that holds the depth when the payload is an object of arguments.
std::optional<std::string> too_deep(const nlohmann::json& message) {
  if (!nests_deeper_than(message, max_page_json_depth)) return std::nullopt;
  std::string command = "?";
  if (auto cmd = message.find("cmd"); cmd != message.end() && cmd->is_string()) {
    command = cmd->get<std::string>();
    if (auto bar = command.find('|'); command.starts_with(plugin_command_prefix) && bar != std::string::npos)
      command.erase(0, bar + 1);
  }
  std::string argument = "payload";
  if (auto payload = message.find("payload"); payload != message.end() && payload->is_object()) {
    // The message and its payload take two levels.
    for (const auto& [name, value] : payload->items())
      if (nests_deeper_than(value, max_page_json_depth - 2)) {
        argument = name;
        break;
      }
  }
  return argument_error_text(argument, command,
                             "the value nests deeper than " + std::to_string(max_page_json_depth) + " levels");
}

void refuse(const char* why) {
  std::fprintf(stderr, "page call refused: %s\n", why);
  std::fflush(stderr);
}

}  // namespace

std::string command_not_found(std::string_view name) { return "Command " + std::string(name) + " not found"; }

// A message handed over whole gives up its payload instead of having it copied.
result<page_call> read_page_call(nlohmann::json&& message) {
  if (!message.is_object()) return error{"the message is not an object"};
  page_call call;
  auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) return error{"`cmd` is not a text"};
  call.command_name = cmd->get<std::string>();
  auto callback = message.find("callback");
  auto callback_id = callback == message.end() ? std::nullopt : reply_id(*callback);
  if (!callback_id) return error{"`callback` is not an unsigned 32-bit number"};
  auto failure = message.find("error");
  auto error_id = failure == message.end() ? std::nullopt : reply_id(*failure);
  if (!error_id) return error{"`error` is not an unsigned 32-bit number"};
  call.callback_id = *callback_id;
  call.error_id = *error_id;

  bool raw = false;
  if (auto it = message.find("raw"); it != message.end()) {
    if (!it->is_boolean()) return error{"`raw` is not a boolean"};
    raw = it->get<bool>();
  }
  auto payload = message.find("payload");
  if (raw) {
    if (payload == message.end() || !payload->is_array()) return error{"a raw `payload` is not an array of bytes"};
    std::vector<std::uint8_t> bytes;
    bytes.reserve(payload->size());
    for (const auto& b : *payload) {
      auto n = reply_id(b);
      if (!n || *n > 255) return error{"a raw `payload` is not an array of bytes"};
      bytes.push_back(static_cast<std::uint8_t>(*n));
    }
    call.raw = std::move(bytes);
    call.payload = nlohmann::json::object();
  } else {
    call.payload = payload == message.end() ? nlohmann::json::object() : std::move(*payload);
  }

  if (auto it = message.find("headers"); it != message.end() && !it->is_null()) {
    if (!it->is_object()) return error{"`headers` is not an object of texts"};
    for (const auto& [name, value] : it->items()) {
      if (!value.is_string()) return error{"`headers` is not an object of texts"};
      call.headers.emplace(name, value.get<std::string>());
    }
  }
  return call;
}

result<page_call> read_page_call(const nlohmann::json& message) { return read_page_call(nlohmann::json(message)); }

void route_page_message(const app_window& webview, nlohmann::json message, page_reply reply) {
  auto app = webview.app();
  if (!app.valid()) return;
  // Before anything copies, prints or compares the message: each level is a
  // frame of the host's stack.
  if (auto deep = too_deep(message)) {
    reply(page_command_answer::failure(std::move(*deep)));
    return;
  }

  auto read = read_page_call(std::move(message));
  if (!read.ok()) {
    // The call had the key, so its page waits for an answer; no handler sees it.
    reply(page_command_answer::failure(malformed_page_call(read.failure().text)));
    return;
  }
  page_call call = std::move(read.value());

  auto state = state_of(app);
  if (!state) return refuse("the program's own origin is not a valid address");

  const std::string address = current_address(webview);
  const auto judged = state->judge(address);
  const std::string& label = webview.label();
  page_call_site site{call.command_name, label, label, judged->address};
  auto admitted = state->gate.admit(site, judged->origin);
  if (!admitted.ok()) {
    reply(page_command_answer::failure(admitted.failure().text));
    return;
  }

  auto slot = std::make_shared<answer_slot>();
  slot->responder = std::move(reply);
  answer_channel channel{webview, call.command_name, call.callback_id, call.error_id, slot};

  page_command_request request;
  request.command_name = call.command_name;
  request.arguments = std::move(call.payload);
  request.raw = std::move(call.raw);
  request.headers = std::move(call.headers);
  request.caller = webview;
  // Taken on the loop, where the page's credentials were just checked: the
  // call is from the page load the web view shows now.
  request.page_load = webview.record()->page_load;
  request.channel = channel;
  request.matched_grants = std::nullopt;
  if (admitted->matched_grants) {
    // The grants travel as their pattern texts: enough for a command to say
    // which admitted it, without reaching back into the authority.
    nlohmann::json grants = nlohmann::json::array();
    for (const auto& grant : *admitted->matched_grants)
      grants.push_back(grant.call_origin.is_local() ? nlohmann::json("local")
                                                    : nlohmann::json(grant.call_origin.pattern_text));
    request.matched_grants = std::move(grants);
  }
  note_page_address(request, address);

  bool taken = false;
  const std::string name = call.command_name;
  try {
    if (name.starts_with(plugin_command_prefix)) {
      const std::string_view rest = std::string_view(name).substr(plugin_command_prefix.size());
      const auto bar = rest.find('|');
      if (bar != std::string_view::npos) {
        if (plugin* target = app.core()->find_plugin(rest.substr(0, bar)))
          taken = target->handle_command(rest.substr(bar + 1), request);
      }
    } else if (const auto& handler = app.core()->page_commands()) {
      taken = handler(std::move(request));
    }
    if (!taken) answer_invoke(std::move(channel), page_command_answer::failure(command_not_found(name)));
  } catch (const std::exception& fault) {
    // A command that answered twice, or failed in some other way: its work
    // ends here, and the event loop goes on.
    std::fprintf(stderr, "page command %s stopped: %s\n", name.c_str(), fault.what());
    std::fflush(stderr);
  }
}

void install_command_bridge(app_builder& builder) { builder.page_messages = &route_page_message; }

}  // namespace zs
