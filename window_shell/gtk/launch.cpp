/*
 * Hands an address, or one argument for a program, to GLib's launching calls, and turns a GLib
 * failure into an error status carrying its message and code.
 */
#include "window_shell/gtk/launch.hpp"

#include <gio/gio.h>

#include "window_shell/gtk/glib_ownership.hpp"

namespace zs::gtk {
namespace {

// Takes the error and frees it; a null error gives "unknown error" with no code.
status failure(GError* error) {
  std::string text = error ? error->message : "unknown error";
  if (error) text += " (code " + std::to_string(error->code) + ")";
  g_clear_error(&error);
  return zs::error{text};
}

}  // namespace

status launch_default_for_uri(const std::string& uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return failure(error);
  return success();
}

status spawn_with_argument(const std::string& program, const std::string& argument) {
  // A null-terminated argv spawned with no shell, so the argument reaches the program as a single
  // word whatever it holds.
  gchar* argv[] = {const_cast<gchar*>(program.c_str()), const_cast<gchar*>(argument.c_str()), nullptr};
  GError* error = nullptr;
  if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error))
    return failure(error);
  return success();
}

}  // namespace zs::gtk
