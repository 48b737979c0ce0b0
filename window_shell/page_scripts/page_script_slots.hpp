// The slots of the start-up scripts that the host fills in before it injects
// them: each is replaced by a JSON text (see frontend/shell/PROTOCOL.md).
#pragma once
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "window_shell/core/base/result.hpp"

namespace zs::page_scripts {

// In `transport_world`: the run's page-call key and the name of the message
// handler it posts to, JSON texts.
inline constexpr std::string_view page_call_key_slot = "__ZOLVI_PAGE_CALL_KEY__";
inline constexpr std::string_view message_handler_slot = "__ZOLVI_MESSAGE_HANDLER__";
// In `page_labels`: the window's and the web view's label, JSON texts.
inline constexpr std::string_view window_label_slot = "__ZOLVI_WINDOW_LABEL__";
inline constexpr std::string_view webview_label_slot = "__ZOLVI_WEBVIEW_LABEL__";
// In `os_startup`: a JSON object with eol, os_type, platform, family, version,
// arch and exe_extension.
inline constexpr std::string_view os_values_slot = "__ZOLVI_OS_VALUES__";
// In `core_bridge`: the form of the addresses of the shell's own protocols, a
// JSON text: "own_scheme", "http" or "https" (see protocol_form_for_origin).
inline constexpr std::string_view protocol_form_slot = "__ZOLVI_PROTOCOL_FORM__";

// In `path_startup`: a JSON object with the texts sep and delimiter.
inline constexpr std::string_view path_values_slot = "__ZOLVI_PATH_VALUES__";

inline constexpr std::array<std::string_view, 7> all_slots = {
    page_call_key_slot, message_handler_slot, window_label_slot, webview_label_slot,
    os_values_slot,     protocol_form_slot,   path_values_slot};

struct slot_value {
  std::string_view slot;
  std::string_view json;
};

// Replaces every occurrence of each given slot in one pass over the script, so
// a value that happens to spell a slot name is left as it is. Fails when a
// given slot does not occur, or when a slot of the script is left unfilled (the
// script would throw in the page).
result<std::string> fill(std::string_view script, std::initializer_list<slot_value> values);

}  // namespace zs::page_scripts
