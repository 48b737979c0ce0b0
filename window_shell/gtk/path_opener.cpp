#include <gio/gio.h>

#include <cstdlib>
#include <string>

#include "window_shell/gtk/path_opener.hpp"

namespace zs::gtk {
namespace {

// How long the file manager may take to answer before the folder is opened instead.
constexpr int file_manager_timeout_ms = 5000;

std::string error_text(GError* error) {
  std::string text = error ? error->message : "unknown error";
  if (error) text += " (code " + std::to_string(error->code) + ")";
  return text;
}

template <typename T>
struct g_free_ptr {
  T* p;
  explicit g_free_ptr(T* value) : p(value) {}
  ~g_free_ptr() { g_free(p); }
  g_free_ptr(const g_free_ptr&) = delete;
  g_free_ptr& operator=(const g_free_ptr&) = delete;
};

struct g_object_holder {
  gpointer p;
  explicit g_object_holder(gpointer value) : p(value) {}
  ~g_object_holder() {
    if (p) g_object_unref(p);
  }
  g_object_holder(const g_object_holder&) = delete;
  g_object_holder& operator=(const g_object_holder&) = delete;
};

status launch_default(const char* uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
    std::string text = error_text(error);
    g_clear_error(&error);
    return zs::error{text};
  }
  return success();
}

// The file as GIO sees it, when it exists.
result<std::string> existing_file_uri(const std::string& path) {
  // A page has no working folder of its own that a relative path could name.
  if (!g_path_is_absolute(path.c_str())) return zs::error{"the path is not absolute: " + path};
  g_object_holder file(g_file_new_for_path(path.c_str()));
  if (!g_file_query_exists(G_FILE(file.p), nullptr)) return zs::error{"the path does not exist: " + path};
  g_free_ptr<char> uri(g_file_get_uri(G_FILE(file.p)));
  return std::string(uri.p);
}

// Only a bus that is already there is asked: starting one for this would
// outlive the request.
bool show_in_file_manager(const std::string& uri) {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) return false;
  GError* error = nullptr;
  g_object_holder bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
  if (!bus.p) {
    g_clear_error(&error);
    return false;
  }
  const char* uris[] = {uri.c_str(), nullptr};
  GVariant* reply = g_dbus_connection_call_sync(
      G_DBUS_CONNECTION(bus.p), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NO_AUTO_START, file_manager_timeout_ms, nullptr, &error);
  if (!reply) {
    g_clear_error(&error);
    return false;
  }
  g_variant_unref(reply);
  return true;
}

class gio_path_opener final : public path_opener {
 public:
  status open_path(const std::string& path, const std::optional<std::string>& program) override {
    auto uri = existing_file_uri(path);
    if (!uri.ok()) return uri.failure();
    if (!program) return launch_default(uri.value().c_str());
    // No shell: the program and the path are two arguments as they stand.
    gchar* argv[] = {const_cast<gchar*>(program->c_str()), const_cast<gchar*>(path.c_str()), nullptr};
    GError* error = nullptr;
    if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error)) {
      std::string text = error_text(error);
      g_clear_error(&error);
      return zs::error{text};
    }
    return success();
  }

  status reveal_item_in_dir(const std::string& path) override {
    auto uri = existing_file_uri(path);
    if (!uri.ok()) return uri.failure();
    if (show_in_file_manager(uri.value())) return success();
    g_object_holder file(g_file_new_for_path(path.c_str()));
    g_object_holder parent(g_file_get_parent(G_FILE(file.p)));
    if (!parent.p) return launch_default(uri.value().c_str());  // the root has no folder above it
    g_free_ptr<char> folder(g_file_get_uri(G_FILE(parent.p)));
    return launch_default(folder.p);
  }
};

}  // namespace

std::shared_ptr<path_opener> make_gio_path_opener() { return std::make_shared<gio_path_opener>(); }

}  // namespace zs::gtk
