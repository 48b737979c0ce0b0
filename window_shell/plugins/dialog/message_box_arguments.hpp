// The arguments of the message, question and confirmation boxes pages ask
// for, read into a request of the message-dialog facility.
#pragma once
#include <string_view>

#include <nlohmann/json.hpp>

#include "window_shell/core/base/result.hpp"
#include "window_shell/core/dialog/message_dialog.hpp"

namespace zs {

// command is "message", "ask" or "confirm"; base carries the facility's
// defaults (its title). message is required; title, kind ("info", "warning",
// "error") and the button labels may be left out or null. A custom label
// turns the box's buttons into custom ones, the other label keeping its
// usual text. Failures are the full argument error text.
result<dialog_request> read_message_box(std::string_view command, const nlohmann::json& arguments, dialog_request base);

}  // namespace zs
