// A page's request for a new window, as the application answers it: the
// decision is the page-windows rules'; here it is carried out.
#include <utility>

#include "window_shell/core/app/application.hpp"
#include "window_shell/core/app/page_command.hpp"
#include "window_shell/core/app/shell_config.hpp"
#include "window_shell/core/app/texts.hpp"
#include "window_shell/core/gate/local_origin.hpp"
#include "window_shell/core/page_windows/new_window_policy.hpp"
#include "window_shell/core/page_windows/popup_window.hpp"
#include "window_shell/core/window_settings/window_settings.hpp"

namespace zs {
namespace {

// Prefix of every console message that reports a window the page asked for but did not get.
constexpr std::string_view not_opened = "window not opened: ";

// A string body is shown as its text without JSON quotes; any other JSON value is dumped.
std::string text_of(const nlohmann::json& body) { return body.is_string() ? body.get<std::string>() : body.dump(); }

}  // namespace

// Returns the popup's native window only when a related window is built; every other outcome
// returns null, and refusals and build failures are written to the opener's console.
native_window* application::page_window_requested(window_record& opener, const page_window_request& request) {
  if (!opener.native) return nullptr;
  // The page rules are built on the first request and kept; if the own origin cannot be made,
  // nothing is kept and the next request tries again.
  if (!page_rules_) {
    auto own = make_own_origin(origin());
    if (!own.ok()) {
      opener.native->write_console(std::string(not_opened) + own.failure().text);
      return nullptr;
    }
    page_rules_ =
        std::make_unique<window_page_rules>(window_page_rules::from_access(config_->access, std::move(own.value())));
  }
  std::string opener_address = opener.native->current_address();
  // An opener with no current address yet is judged by the address it was first given.
  if (opener_address.empty()) opener_address = opener.first_address;
  auto decision = decide_new_window(request.address, opener_address, *page_rules_);
  switch (decision.answer) {
    case new_window_answer::related_window: {
      auto built = build_popup(opener, decision.address);
      if (built.ok()) return built.value()->native.get();
      opener.native->write_console(std::string(not_opened) + built.failure().text);
      return nullptr;
    }
    case new_window_answer::default_handler:
      open_for_page(opener, decision.address);
      return nullptr;
    case new_window_answer::refused:
      break;
  }
  opener.native->write_console(decision.refusal);
  return nullptr;
}

// Registers the record before its native window exists, so the popup count and the label choice
// happen under one lock; a failed creation clears alive and unregisters it.
result<std::shared_ptr<window_record>> application::build_popup(window_record& opener, const std::string& address) {
  auto record = std::make_shared<window_record>();
  record->app = weak_from_this();
  record->first_address = address;
  record->page_popup = true;
  {
    std::lock_guard lock(registry_mutex_);
    std::size_t open = 0;
    for (const auto& [label, other] : registry_) open += other->page_popup ? 1 : 0;
    if (open >= max_open_popups)
      return error{std::to_string(max_open_popups) + " windows that pages opened are open already"};
    // A label of the popup form that a page took with open_window is passed over.
    do record->label = popup_label(++popups_made_);
    while (registry_.count(record->label));
    registry_.emplace(record->label, record);
  }
  zs::window_settings settings;
  settings.label = record->label;
  settings.url = custom_scheme_address{address};
  settings.title = popup_title("", address);
  auto created = create_native(record, settings, opener.native.get());
  if (!created.ok()) {
    record->alive = false;
    std::lock_guard lock(registry_mutex_);
    registry_.erase(record->label);
    return created.failure();
  }
  return record;
}

// As the opener page's link-click script asks for a click on such a link: the
// same gate, the same scope of the opener plug-in, the same system opener.
void application::open_for_page(window_record& opener, const std::string& address) {
  // Only weak references are captured, so a closed opener or a torn-down application just drops
  // the failure message.
  std::weak_ptr<window_record> weak = opener.shared_from_this();
  auto tell = [self = weak_from_this(), weak](page_command_answer answer) {
    if (answer.ok) return;
    auto app = self.lock();
    if (!app) return;
    (void)app->post([weak, text = text_of(answer.body)] {
      auto record = weak.lock();
      if (record && record->native) record->native->write_console(std::string(not_opened) + text);
    });
  };
  if (!page_messages_) return tell(page_command_answer::failure(std::string(text::state_not_managed)));
  // A page-call message in the form the bridge takes, addressed to the opener plug-in's open_url
  // command, with zero callback and error ids.
  nlohmann::json message = {{"cmd", "plugin:opener|open_url"}, {"callback", 0}, {"error", 0},
                            {"payload", {{"url", address}}},   {"raw", false},  {"headers", nlohmann::json::object()}};
  page_messages_(app_window(opener.shared_from_this()), std::move(message), std::move(tell));
}

}  // namespace zs
