#include "window_shell/core/app/page_command.hpp"

#include <stdexcept>

namespace zs {

void answer_invoke(answer_channel channel, page_command_answer answer) {
  std::optional<page_responder> responder;
  if (channel.slot) {
    std::lock_guard lock(channel.slot->mutex);
    responder.swap(channel.slot->responder);
  }
  if (!responder) throw std::logic_error("resolver consumed");
  (*responder)(std::move(answer), channel.webview, channel.command_name, channel.callback_id, channel.error_id);
}

}  // namespace zs
