#include <gio/gio.h>

#include <cstdlib>
#include <string>

#include "window_shell/gtk/glib_ownership.hpp"
#include "window_shell/gtk/launch.hpp"
#include "window_shell/gtk/path_opener.hpp"

namespace zs::gtk {
namespace {

// How long the file manager may take to answer before the folder is opened instead.
constexpr int file_manager_timeout_ms = 5000;

// The file as GIO sees it, when it exists.
result<std::string> existing_file_uri(const std::string& path) {
  // A page has no working folder of its own that a relative path could name.
  if (!g_path_is_absolute(path.c_str())) return zs::error{"the path is not absolute: " + path};
  gobject_ptr<GFile> file(g_file_new_for_path(path.c_str()));
  if (!g_file_query_exists(file.get(), nullptr)) return zs::error{"the path does not exist: " + path};
  glib_string uri(g_file_get_uri(file.get()));
  return std::string(uri.get());
}

// Only a bus that is already there is asked: starting one for this would
// outlive the request.
bool show_in_file_manager(const std::string& uri) {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) return false;
  GError* error = nullptr;
  gobject_ptr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
  if (!bus) {
    g_clear_error(&error);
    return false;
  }
  const char* uris[] = {uri.c_str(), nullptr};
  glib_variant reply(
      g_dbus_connection_call_sync(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                  "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""),
                                  nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, file_manager_timeout_ms, nullptr, &error));
  if (!reply) {
    g_clear_error(&error);
    return false;
  }
  return true;
}

class gio_path_opener final : public path_opener {
 public:
  status open_path(const std::string& path, const std::optional<std::string>& program) override {
    ZS_TRY(uri, existing_file_uri(path));
    if (!program) return launch_default_for_uri(uri.value());
    return spawn_with_argument(*program, path);
  }

  status reveal_item_in_dir(const std::string& path) override {
    ZS_TRY(uri, existing_file_uri(path));
    if (show_in_file_manager(uri.value())) return success();
    gobject_ptr<GFile> file(g_file_new_for_path(path.c_str()));
    gobject_ptr<GFile> parent(g_file_get_parent(file.get()));
    if (!parent) return launch_default_for_uri(uri.value());  // the root has no folder above it
    glib_string folder(g_file_get_uri(parent.get()));
    return launch_default_for_uri(folder.get());
  }
};

}  // namespace

std::shared_ptr<path_opener> make_gio_path_opener() { return std::make_shared<gio_path_opener>(); }

}  // namespace zs::gtk
