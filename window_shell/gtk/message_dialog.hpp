// The message-dialog facility on GTK: a non-modal GtkMessageDialog on the
// event loop, with the icon theme's icon of its kind, answered through its
// response signal; the answer reaches the caller's callback on the
// facility's answer thread (core/dialog/answer_thread.hpp), and a dialog that
// waits for the user holds no thread.
#pragma once
#include <memory>
#include <string>

#include "window_shell/core/dialog/message_dialog.hpp"

namespace zs::gtk {

std::shared_ptr<message_dialog_facility> make_gtk_message_dialog_facility(app_handle app, std::string default_title);

}  // namespace zs::gtk
