// The message-dialog plug-in ("dialog"): registers the message-dialog facility
// in the typed state store and replaces the page's alert and confirm boxes
// with the facility's.
#pragma once
#include <memory>

#include "window_shell/core/app/plugin.hpp"

namespace zs {

std::unique_ptr<plugin> init_dialog_plugin();

}  // namespace zs
