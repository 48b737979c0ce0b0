/*
 * Delivers a page call's one answer: the responder is moved out of the shared slot under its lock,
 * so any later answer finds the slot empty and throws.
 */
#include "window_shell/core/app/page_command.hpp"

#include <stdexcept>

namespace zs {

void answer_invoke(answer_channel channel, page_command_answer answer) {
  std::optional<page_responder> responder;
  if (channel.slot) {
    std::lock_guard lock(channel.slot->mutex);
    responder.swap(channel.slot->responder);
  }
  // A channel without a slot is treated as already answered.
  if (!responder) throw std::logic_error("resolver consumed");
  (*responder)(std::move(answer));
}

void answer_invoke_with_value(answer_channel channel, result<nlohmann::json> value) {
  if (value.ok())
    answer_invoke(std::move(channel), page_command_answer::success(std::move(value.value())));
  else
    answer_invoke(std::move(channel), page_command_answer::failure(value.failure().text));
}

}  // namespace zs
