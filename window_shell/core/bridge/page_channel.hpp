// One web view's end of the page transport, the same on every backend. The
// backend hands it each text its page posts and moves back the text it
// answers; all between is here: the page-call key and the page load's token
// are checked (once, by page_credentials), the call's JSON text is read, a
// call that cannot be read is answered, the rest goes to the application's
// page-message router, and the one answer is written as the reply text.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "window_shell/core/app/page_command.hpp"
#include "window_shell/core/bridge/page_message.hpp"

namespace zs {

class backend_host;
struct window_record;

// The text the page's half of the transport reads an answer from:
// {"body": ..., "ok": true|false}. Texts the host made from outside bytes may
// hold invalid UTF-8; they go out with U+FFFD rather than failing the answer.
std::string page_reply_text(const page_command_answer& answer);

class page_channel {
 public:
  // Takes the reply text of one call: called at most once, from any thread.
  using text_reply = std::function<void(std::string text)>;

  // What became of a message. A message that is dropped is never answered;
  // an opening is answered by the transport with its empty value; a call
  // that is taken gets its one answer through the reply it came with.
  enum class outcome { dropped, opened, taken };

  // webview: the record of the web view the channel belongs to; host: where
  // its calls go. Both outlive the channel.
  page_channel(backend_host& host, window_record& webview, std::string page_call_key, std::FILE* sink = stderr);
  page_channel(const page_channel&) = delete;
  page_channel& operator=(const page_channel&) = delete;

  // Loop thread. One text of the page: this run's key, the page load's
  // token, then the call's JSON text (nothing after the token opens the
  // channel of a new page load).
  outcome receive(std::string_view text, text_reply reply);
  // What receive does with a call's value once its text is read: a value
  // that is not an object is answered as malformed, the rest goes to the
  // host. The hand-driven backend hands values here that no JSON text holds
  // (NaN, the infinities).
  void take(nlohmann::json request, text_reply reply);

  // A message that is not even text.
  void refuse_other(std::string_view why) { credentials_.refuse_other(why); }
  // A new document took the web view.
  void page_changed() { credentials_.page_changed(); }
  // The web view shows a page of the shell's own (an error page).
  void shell_page_shown() { credentials_.shell_page_shown(); }
  // The web view ends.
  void end() { credentials_.end(); }
  // Whether the web view's page opened its channel with this load token.
  bool holds(std::string_view load_token) const { return credentials_.holds(load_token); }

 private:
  backend_host& host_;
  window_record& webview_;
  page_credentials credentials_;
};

}  // namespace zs
