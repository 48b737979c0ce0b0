/*
 * Turns each text a web view's page posts into at most one answer. page_credentials first decides
 * whether the text is dropped, opens the channel or is a call. A call's JSON is read by
 * read_page_json, and a text that fails, or a value that is not an object, is answered at once as
 * malformed. Any other call goes to the host's page_message with its reply wrapped so that only
 * the first answer is written back, as text made by page_reply_text.
 */
#include "window_shell/core/bridge/page_channel.hpp"

#include <memory>
#include <mutex>
#include <utility>

#include "window_shell/core/app/backend.hpp"
#include "window_shell/core/app/window_record.hpp"

namespace zs {
namespace {

// The reply of a call, handed on once: the router may call its copy from any
// thread, and a second answer never reaches the page.
class single_reply {
 public:
  explicit single_reply(page_channel::text_reply reply) : reply_(std::move(reply)) {}
  void send(const page_command_answer& answer) {
    page_channel::text_reply taken;
    {
      std::lock_guard hold(lock_);
      // Swapping under the lock leaves reply_ empty, so only the first send finds a callable; the
      // call itself runs outside the lock.
      taken.swap(reply_);
    }
    if (taken) taken(page_reply_text(answer));
  }

 private:
  std::mutex lock_;
  page_channel::text_reply reply_;
};

}  // namespace

std::string page_reply_text(const page_command_answer& answer) {
  const nlohmann::json reply = {{"ok", answer.ok}, {"body", answer.body}};
  // With error_handler_t::replace, invalid UTF-8 in the body becomes U+FFFD instead of making dump
  // throw; ensure_ascii false keeps other text as UTF-8.
  return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

page_channel::page_channel(backend_host& host, window_record& webview, std::string page_call_key, std::FILE* sink)
    : host_(host), webview_(webview), credentials_(std::move(page_call_key), webview.label, sink) {}

page_channel::outcome page_channel::receive(std::string_view text, text_reply reply) {
  std::string_view body;
  switch (credentials_.admit(text, body)) {
    case page_credentials::verdict::refused:
      return outcome::dropped;
    case page_credentials::verdict::opened:
      return outcome::opened;
    case page_credentials::verdict::call:
      break;
  }
  auto request = read_page_json(body);
  // The call carries the key, so its page waits for an answer.
  if (!request.ok())
    reply(page_reply_text(page_command_answer::failure(malformed_page_call(request.failure().text))));
  else
    take(std::move(*request), std::move(reply));
  return outcome::taken;
}

void page_channel::take(nlohmann::json request, text_reply reply) {
  if (!request.is_object()) {
    reply(page_reply_text(page_command_answer::failure(malformed_page_call("the message is not an object"))));
    return;
  }
  // Shared, so every copy the router makes of the callback reaches the same single_reply.
  auto once = std::make_shared<single_reply>(std::move(reply));
  host_.page_message(webview_, std::move(request),
                     [once = std::move(once)](page_command_answer answer) { once->send(answer); });
}

}  // namespace zs
