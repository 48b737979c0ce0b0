// The message-dialog plug-in ("dialog"): registers the message-dialog facility
// in the typed state store, replaces the page's alert and confirm boxes with
// the facility's, and answers the pages' message, question and confirmation
// boxes and their open and save file dialogs.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "window_shell/core/app/plugin.hpp"
#include "window_shell/core/dialog/file_dialog.hpp"
#include "window_shell/core/dialog/message_dialog.hpp"

namespace zs {

// A window's page may have this many of its dialogs (message, ask, confirm,
// open, save) waiting for the user at once; a call beyond that is answered
// with the text below and shows nothing. The close question of a window is
// not the page's and never counts.
inline constexpr std::size_t pending_dialogs_per_window = 16;
inline constexpr std::string_view too_many_dialogs = "too many dialogs of this window are waiting for an answer";

// The dialog's page commands; its dispatch and its permissions come from here.
std::span<const plugin_command> dialog_plugin_commands();

// With the dialogs of the backend the application runs on.
std::unique_ptr<plugin> init_dialog_plugin();

// The same with other facilities (a test's). Each factory runs once, when
// the plug-in is initialised; default_title is the application's name. The
// boxes use whichever message-dialog facility the state store holds.
using message_dialog_factory =
    std::function<std::shared_ptr<message_dialog_facility>(app_handle app, std::string default_title)>;
using file_dialog_factory = std::function<std::shared_ptr<file_dialog_facility>(app_handle app)>;
std::unique_ptr<plugin> make_dialog_plugin(message_dialog_factory messages, file_dialog_factory files);

}  // namespace zs
