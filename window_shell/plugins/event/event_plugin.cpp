// plugin:event|... : events between pages, delivered to the handlers that
// pages registered with listen.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/app/plugin_arguments.hpp"
#include "window_shell/core/app/window_record.hpp"
#include "window_shell/core/arguments/argument_error.hpp"
#include "window_shell/core/arguments/found.hpp"
#include "window_shell/plugins/event/event_plugin.hpp"

namespace zs {

// Where an event is sent, or whose events a listener wants.
struct event_target {
  enum class kind { any, any_label, window, webview, webview_window };
  enum kind kind = kind::any;
  std::string label;
};

// Reads {kind, label}; a missing member gives {kind: Any}. The failure is the
// full argument error text.
result<event_target> event_target_argument(const nlohmann::json& arguments, std::string_view key,
                                           std::string_view command) {
  event_target target;
  if (!arguments.is_object()) return target;
  auto member = arguments.find(key);
  if (member == arguments.end() || member->is_null()) return target;
  auto fail = [&](std::string reason) { return error{argument_error_text(key, command, reason)}; };
  if (!member->is_object()) return fail(invalid_type_text(*member, "an event target"));
  auto kind = member->find("kind");
  if (kind == member->end() || !kind->is_string()) return fail("missing field `kind`");
  const auto& k = kind->get_ref<const std::string&>();
  if (k == "Any") return target;
  if (k == "AnyLabel")
    target.kind = event_target::kind::any_label;
  else if (k == "Window")
    target.kind = event_target::kind::window;
  else if (k == "Webview")
    target.kind = event_target::kind::webview;
  else if (k == "WebviewWindow")
    target.kind = event_target::kind::webview_window;
  else
    return fail("unknown variant `" + k + "`, expected one of `Any`, `AnyLabel`, `Window`, `Webview`, `WebviewWindow`");
  auto label = member->find("label");
  if (label == member->end() || !label->is_string()) return fail("missing field `label`");
  target.label = label->get<std::string>();
  return target;
}

namespace {

// A listener belongs to the page load that made it: the handler it names is
// a function of that document. A new document in the web view (a navigation,
// a reload, a page brought back after its web process ended) or the end of
// the window takes the listener with it, so no later page, of whatever
// origin, is handed what was meant for the one before.
struct listener {
  std::string event;
  event_target target;
  std::string webview;  // where the handler lives
  std::uint32_t handler = 0;
  std::weak_ptr<window_record> page;
  std::uint64_t page_load = 0;

  bool page_gone() const {
    auto record = page.lock();
    return !record || !record->alive || record->page_load != page_load;
  }
  bool made_by(const page_command_request& request) const {
    return page.lock() == request.caller.record() && page_load == request.page_load;
  }
};

bool names(const event_target& target, std::string_view label) {
  return target.kind == event_target::kind::any || target.label == label;
}

class event_plugin final : public plugin {
 public:
  std::string name() const override { return "event"; }

  bool handle_command(std::string_view command, page_command_request& request) override {
    return dispatch_command(event_plugin_commands(), *this, command, request);
  }

  // The table's entries: each one the member of this plug-in that does its work.
  template <void (event_plugin::*work)(std::string_view, page_command_request&)>
  static void run(plugin& self, std::string_view command, page_command_request& request) {
    (static_cast<event_plugin&>(self).*work)(command, request);
  }

 private:
  friend std::span<const plugin_command> zs::event_plugin_commands();

  static void fail(page_command_request& request, const error& failure) {
    answer_invoke(std::move(request.channel), page_command_answer::failure(failure.text));
  }
  static void done(page_command_request& request, nlohmann::json value = {}) {
    answer_invoke(std::move(request.channel), page_command_answer::success(std::move(value)));
  }

  void listen(std::string_view command, page_command_request& request) {
    auto event = text_argument(request, "event", command);
    if (!event.ok()) return fail(request, event.failure());
    auto target = event_target_argument(request.arguments, "target", command);
    if (!target.ok()) return fail(request, target.failure());
    auto handler = u32_argument(request, "handler", command);
    if (!handler.ok()) return fail(request, handler.failure());
    std::uint32_t id;
    {
      std::lock_guard lock(mutex_);
      forget_gone_pages();
      id = next_id_++;
      listeners_.emplace(id, listener{event.value(), target.value(), request.caller.label(), handler.value(),
                                      request.caller.record(), request.page_load});
    }
    done(request, id);
  }

  void unlisten(std::string_view command, page_command_request& request) {
    auto event = text_argument(request, "event", command);
    if (!event.ok()) return fail(request, event.failure());
    auto id = u32_argument(request, "eventId", command);
    if (!id.ok()) return fail(request, id.failure());
    {
      // Another page's listener is not the caller's to remove: its number is
      // answered like one that does not exist.
      std::lock_guard lock(mutex_);
      auto it = listeners_.find(id.value());
      if (it != listeners_.end() && it->second.event == event.value() && it->second.made_by(request))
        listeners_.erase(it);
    }
    done(request);
  }

  // emit reaches every listener of the event. emit_to reaches the listeners
  // that live in a web view the target names, and those that watch the
  // target's window or web view.
  void emit(std::string_view command, page_command_request& request) {
    auto event = text_argument(request, "event", command);
    if (!event.ok()) return fail(request, event.failure());
    event_target target;
    if (command == "emit_to") {
      if (!request.arguments.is_object() || !request.arguments.contains("target"))
        return fail(request,
                    error{"invalid args `target` for command `emit_to`: command emit_to missing required key target"});
      auto read = event_target_argument(request.arguments, "target", command);
      if (!read.ok()) return fail(request, read.failure());
      target = read.value();
    }
    const nlohmann::json* payload = nullptr;
    if (request.arguments.is_object()) {
      auto it = request.arguments.find("payload");
      if (it != request.arguments.end() && !it->is_null()) payload = &*it;
    }
    struct delivery {
      app_window page;
      std::uint64_t page_load;
      std::string script;
    };
    std::vector<delivery> deliveries;
    {
      std::lock_guard lock(mutex_);
      forget_gone_pages();
      for (const auto& [id, l] : listeners_) {
        if (l.event != event.value()) continue;
        if (target.kind != event_target::kind::any && !names(target, l.webview) &&
            !(l.target.kind != event_target::kind::any && l.target.label == target.label))
          continue;
        nlohmann::json record = {{"event", l.event}, {"id", id}};
        if (payload) record["payload"] = *payload;
        const std::string name = "\"_" + std::to_string(l.handler) + "\"";
        auto page = l.page.lock();
        if (!page) continue;
        deliveries.push_back(delivery{app_window(std::move(page)), l.page_load,
                                      "window[" + name + "] && window[" + name + "](" + record.dump() + ")"});
      }
    }
    // The page may still go before the loop runs the script; it then runs nowhere.
    for (auto& d : deliveries) (void)d.page.evaluate_script_in_page(std::move(d.script), d.page_load);
    done(request);
  }

  // Under mutex_.
  void forget_gone_pages() {
    std::erase_if(listeners_, [](const auto& entry) { return entry.second.page_gone(); });
  }

  std::mutex mutex_;
  std::uint32_t next_id_ = 1;
  std::map<std::uint32_t, listener> listeners_;
};

}  // namespace

std::span<const plugin_command> event_plugin_commands() {
  static constexpr plugin_command table[] = {
      {"emit", &event_plugin::run<&event_plugin::emit>},
      {"emit_to", &event_plugin::run<&event_plugin::emit>},
      {"listen", &event_plugin::run<&event_plugin::listen>},
      {"unlisten", &event_plugin::run<&event_plugin::unlisten>},
  };
  return table;
}

std::unique_ptr<plugin> make_event_plugin() { return std::make_unique<event_plugin>(); }

}  // namespace zs
