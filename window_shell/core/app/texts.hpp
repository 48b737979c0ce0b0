// The shell's own fixed texts. Callers and tests compare against these, so
// they live in one place.
#pragma once
#include <string>
#include <string_view>

#include "window_shell/core/window_settings/window_limits.hpp"

namespace zs::text {

inline constexpr std::string_view window_not_found = "window not found";
// Posting to an event loop that has ended.
inline constexpr std::string_view event_loop_closed = "the event loop no longer accepts requests";
// First part of the line written when building the application fails; the
// launcher adds ": " and the error.
inline constexpr std::string_view run_failed = "error while running the application";
// Written, with ": " and the error, when a start-up window or the set-up hook fails.
inline constexpr std::string_view setup_failed = "failed to set up the application";
// The random generator failed while the page-call key was drawn.
inline constexpr std::string_view random_failed = "failed to draw the page-call key from the system's random generator";
// Looking up managed state of a type that was never registered.
inline constexpr std::string_view state_not_managed =
    "state not managed for the requested type; register it with register_state first";

// What a backend answers for a command of the window or webview plug-in it
// does not carry out.
inline std::string window_command_unavailable(std::string_view command) {
  return "the window command " + std::string(command) + " is not available on this backend";
}
inline std::string webview_command_unavailable(std::string_view command) {
  return "the web view command " + std::string(command) + " is not available on this backend";
}

inline std::string label_taken(std::string_view label) {
  return "a window with label `" + std::string(label) + "` already exists";
}

// Why a label breaks the label rule (label.hpp); a label too long to repeat
// is named by its length.
inline std::string label_invalid(std::string_view label) {
  if (label.empty()) return "a window label has at least one character";
  if (label.size() > window_limits::max_label_bytes)
    return "a window label has at most " + std::to_string(window_limits::max_label_bytes) + " bytes, not " +
           std::to_string(label.size());
  return "window label `" + std::string(label) + "` may contain only letters, digits, `-`, `/`, `:` and `_`";
}

inline std::string title_too_long(std::size_t bytes) {
  return "a window title has at most " + std::to_string(window_limits::max_title_bytes) + " bytes, not " +
         std::to_string(bytes);
}

}  // namespace zs::text
