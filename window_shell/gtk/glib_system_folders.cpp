#include "window_shell/gtk/glib_system_folders.hpp"

#include <glib.h>

#include <memory>
#include <string>

#include "window_shell/gtk/glib_ownership.hpp"

namespace zs::gtk {
namespace {

// Paths travel to pages as JSON texts, which must be UTF-8; a folder whose
// name is in another encoding cannot be handed over faithfully.
result<std::string> path_text(const char* path, const char* what) {
  if (!path || !*path) return error{std::string(what) + " is not set"};
  if (!g_utf8_validate(path, -1, nullptr)) return error{std::string(what) + " is not valid UTF-8"};
  return std::string(path);
}

result<std::string> special_folder(GUserDirectory which, const char* name) {
  // GLib names these only when user-dirs.dirs does (the desktop excepted).
  const char* path = g_get_user_special_dir(which);
  if (!path) return error{std::string("user-dirs.dirs names no ") + name + " folder"};
  return path_text(path, name);
}

class glib_system_folders final : public system_folders {
 public:
  result<std::string> find(system_folder which) const override {
    switch (which) {
      case system_folder::home:
        return path_text(g_get_home_dir(), "the home folder");
      case system_folder::config:
        return path_text(g_get_user_config_dir(), "the configuration folder");
      case system_folder::data:
        return path_text(g_get_user_data_dir(), "the data folder");
      case system_folder::cache:
        return path_text(g_get_user_cache_dir(), "the cache folder");
      case system_folder::runtime:
        // GLib falls back to the cache folder when XDG_RUNTIME_DIR is unset;
        // that folder lacks what a run-time folder promises (owned by the
        // user alone, emptied at log-out), so it is not passed off as one.
        return path_text(g_getenv("XDG_RUNTIME_DIR"), "XDG_RUNTIME_DIR");
      case system_folder::temp:
        return path_text(g_get_tmp_dir(), "the temporary folder");
      case system_folder::user_programs: {
        if (const char* bin = g_getenv("XDG_BIN_HOME"); bin && *bin) return path_text(bin, "XDG_BIN_HOME");
        auto home = find(system_folder::home);
        if (!home.ok()) return home;
        return home.value() + "/.local/bin";
      }
      case system_folder::audio:
        return special_folder(G_USER_DIRECTORY_MUSIC, "music");
      case system_folder::desktop:
        return special_folder(G_USER_DIRECTORY_DESKTOP, "desktop");
      case system_folder::document:
        return special_folder(G_USER_DIRECTORY_DOCUMENTS, "documents");
      case system_folder::download:
        return special_folder(G_USER_DIRECTORY_DOWNLOAD, "download");
      case system_folder::picture:
        return special_folder(G_USER_DIRECTORY_PICTURES, "pictures");
      case system_folder::public_share:
        return special_folder(G_USER_DIRECTORY_PUBLIC_SHARE, "public share");
      case system_folder::template_files:
        return special_folder(G_USER_DIRECTORY_TEMPLATES, "templates");
      case system_folder::video:
        return special_folder(G_USER_DIRECTORY_VIDEOS, "videos");
      case system_folder::running_program: {
        GError* failure = nullptr;
        glib_string program(g_file_read_link("/proc/self/exe", &failure));
        glib_error failed(failure);
        if (!program) {
          std::string why = failed ? failed->message : "it cannot be read";
          return error{"the running program's path: " + why};
        }
        glib_string folder(g_path_get_dirname(program.get()));
        return path_text(folder.get(), "the running program's folder");
      }
    }
    return error{"no such folder"};
  }

  result<std::string> working_directory() const override {
    glib_string here(g_get_current_dir());
    return path_text(here.get(), "the working directory");
  }
};

}  // namespace

std::shared_ptr<const system_folders> make_glib_system_folders() {
  static const auto folders = std::make_shared<const glib_system_folders>();
  return folders;
}

}  // namespace zs::gtk
