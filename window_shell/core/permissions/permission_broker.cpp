/*
 * Settles pages' permission requests per origin. The page must be one the application admits; then
 * kept answers decide, and otherwise the user is asked in a message dialog. While a question is
 * open for an origin, further requests from it wait in open_ behind it. Once the user answers,
 * that answer is stored for each kind asked and the waiting requests are judged again in order.
 * Callbacks run on the loop thread, either at once inside decide or after the dialog's answer is
 * posted back.
 */
#include "window_shell/core/permissions/permission_broker.hpp"

#include <algorithm>
#include <cstdio>

#include "window_shell/core/app/application.hpp"
#include "window_shell/core/app/shell_config.hpp"
#include "window_shell/core/dialog/message_dialog.hpp"

namespace zs {
namespace {

void warn(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

std::string replaced(std::string text, std::string_view name, const std::string& value) {
  // The search resumes after the inserted value, so a value that holds the name is not expanded
  // again; each occurrence is replaced.
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
    text.replace(at, name.size(), value);
  return text;
}

const std::string& kind_words(const browser_texts& texts, permission_kind kind) {
  switch (kind) {
    case permission_kind::notification:
      return texts.notification;
    case permission_kind::camera:
      return texts.camera;
    case permission_kind::microphone:
      return texts.microphone;
    case permission_kind::location:
      return texts.location;
  }
  // Reached only for a value outside the enumerators; it falls back to the notification words.
  return texts.notification;
}

std::shared_ptr<message_dialog_facility> message_dialogs(const app_handle& app) {
  // A facility registered in the app's state is preferred; otherwise the platform builds one.
  // ask() refuses every waiting request when the result is null.
  if (auto registered = app.get_managed_state<message_dialog_facility>()) return registered;
  return app.core()->platform().make_message_dialogs(app, app.config().default_dialog_title);
}

}  // namespace

permission_broker::permission_broker(std::unique_ptr<store_file> file) : store_(std::move(file)) {}

std::string permission_broker::question_text(const browser_texts& texts, const std::string& origin,
                                             const std::vector<permission_kind>& kinds) {
  std::string what;
  for (auto kind : kinds) {
    if (!what.empty()) what += texts.separator;
    what += kind_words(texts, kind);
  }
  // The origin goes in last, so braces in it are never read as a field.
  return replaced(replaced(texts.question, "{what}", what), "{origin}", origin);
}

const page_admission& permission_broker::admission(const app_handle& app) {
  // Built on first use from the first app passed in, and kept for the broker's whole life.
  if (!admission_) admission_.emplace(app.origin(), app.config().remote_page_patterns);
  return *admission_;
}

std::optional<bool> permission_broker::known(const std::string& origin, const std::vector<permission_kind>& kinds,
                                             std::vector<permission_kind>* unknown) const {
  // Example: camera granted and microphone unknown gives no answer, with unknown = {microphone};
  // camera refused gives false at once, whatever follows.
  bool all = true;
  for (auto kind : kinds) {
    auto kept = store_.answer(origin, kind);
    if (kept && !*kept) return false;  // one refused kind refuses the request
    if (!kept) {
      all = false;
      if (std::find(unknown->begin(), unknown->end(), kind) == unknown->end()) unknown->push_back(kind);
    }
  }
  if (all) return true;
  return std::nullopt;
}

void permission_broker::decide(const app_handle& app, const std::string& page_address,
                               std::vector<permission_kind> kinds, std::function<void(bool)> decided) {
  const auto& admitted = admission(app);
  auto origin = admitted.origin_of(page_address);
  // An empty request is refused too, since known() would otherwise call it granted.
  if (!origin || !admitted.admits(page_address) || kinds.empty()) {
    warn("permission request refused: " + page_address + " is not a page this application admits");
    decided(false);
    return;
  }
  // A request queues behind an open question even when the store could answer it, so requests from
  // one origin are decided in the order they came.
  if (auto open = open_.find(*origin); open != open_.end()) {
    open->second.push_back({std::move(kinds), std::move(decided)});
    return;
  }
  std::vector<permission_kind> unknown;
  if (auto answer = known(*origin, kinds, &unknown)) {
    decided(*answer);
    return;
  }
  // The request is queued before ask(), since ask() refuses the queue when no dialog exists.
  open_[*origin].push_back({std::move(kinds), std::move(decided)});
  ask(app, *origin, std::move(unknown));
}

void permission_broker::ask(const app_handle& app, const std::string& origin, std::vector<permission_kind> kinds) {
  auto dialogs = message_dialogs(app);
  if (!dialogs) {
    warn("permission request refused: no dialog can ask the user");
    auto waiters = std::move(open_[origin]);
    open_.erase(origin);
    for (auto& w : waiters) w.decided(false);
    return;
  }
  const browser_texts& texts = app.config().page_texts;
  // The question names only the kinds the store lacks.
  dialog_request request = dialogs->new_message_dialog(question_text(texts, origin, kinds));
  request.title = texts.question_title;
  request.buttons = {dialog_buttons::kind::ok_cancel_custom, texts.allow, texts.deny};
  // Through the weak pointer, an answer that arrives after the broker is destroyed is dropped.
  std::weak_ptr<permission_broker> self = weak_from_this();
  // The answer arrives on the facility's own thread; the store and the
  // waiting requests belong to the loop.
  dialogs->show_message_dialog(std::move(request), [self, app, origin, kinds](bool granted) {
    (void)app.post([self, app, origin, kinds, granted] {
      if (auto broker = self.lock()) broker->answered(app, origin, kinds, granted);
    });
  });
}

void permission_broker::answered(const app_handle& app, const std::string& origin,
                                 const std::vector<permission_kind>& kinds, bool granted) {
  // A refusal is kept too, so later requests for that kind are refused without a dialog.
  for (auto kind : kinds) store_.remember(origin, kind, granted);
  auto waiters = std::move(open_[origin]);
  open_.erase(origin);
  // Each waiting request is judged again: it may name a kind this question
  // did not, which opens the next question.
  for (auto& w : waiters) {
    // Once one waiter opens a new question, the rest queue behind it in their order.
    if (auto open = open_.find(origin); open != open_.end()) {
      open->second.push_back(std::move(w));
      continue;
    }
    std::vector<permission_kind> unknown;
    if (auto answer = known(origin, w.kinds, &unknown)) {
      w.decided(*answer);
      continue;
    }
    open_[origin].push_back(std::move(w));
    ask(app, origin, std::move(unknown));
  }
}

permission_state permission_broker::state(const app_handle& app, const std::string& page_address,
                                          permission_kind kind) {
  const auto& admitted = admission(app);
  auto origin = admitted.origin_of(page_address);
  // A page outside the admission reads as denied, never as ask.
  if (!origin || !admitted.admits(page_address)) return permission_state::denied;
  auto kept = store_.answer(*origin, kind);
  if (!kept) return permission_state::ask;
  return *kept ? permission_state::granted : permission_state::denied;
}

std::vector<std::string> permission_broker::origins(const app_handle& app, permission_kind kind, bool granted) {
  std::vector<std::string> found;
  // Stored origins are filtered through the current admission; each is tested as the address
  // origin + "/".
  for (auto& origin : store_.origins(kind, granted)) {
    // A pattern dropped from a later build takes its origins' answers with it.
    if (admission(app).admits(origin + "/")) found.push_back(std::move(origin));
  }
  return found;
}

}  // namespace zs
