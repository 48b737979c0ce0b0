/*
 * Keeps one store file at folder/name: read returns its whole contents, or an empty optional when
 * the file does not exist yet. write makes the folder 0700 if it is missing and replaces the file
 * in one step at mode 0600.
 */
#include "window_shell/gtk/private_file.hpp"

#include <glib.h>
#include <glib/gstdio.h>

#include "window_shell/gtk/glib_ownership.hpp"

namespace zs::gtk {
namespace {

class private_file final : public store_file {
 public:
  private_file(std::string folder, std::string name)
      : folder_(std::move(folder)), path_(folder_ + G_DIR_SEPARATOR_S + name) {}

  result<std::optional<std::string>> read() override {
    gchar* contents = nullptr;
    gsize length = 0;
    GError* failure = nullptr;
    if (!g_file_get_contents(path_.c_str(), &contents, &length, &failure)) {
      glib_error failed(failure);
      // A missing file is a store not yet written, so it is no failure: the caller gets an empty
      // optional, not an error.
      if (g_error_matches(failed.get(), G_FILE_ERROR, G_FILE_ERROR_NOENT)) return std::optional<std::string>();
      return error{failed->message};
    }
    // Hands the GLib buffer to glib_string so it is released when read returns, after the next
    // line has copied it into a std::string.
    glib_string owned(contents);
    return std::optional<std::string>(std::string(contents, length));
  }

  status write(const std::string& text) override {
    if (g_mkdir_with_parents(folder_.c_str(), 0700) != 0) return error{"the folder " + folder_ + " cannot be made"};
    GError* failure = nullptr;
    // A new file under a temporary name, renamed over the old one: a reader
    // never sees half a store, and the mode is the new file's own.
    if (!g_file_set_contents_full(path_.c_str(), text.data(), gssize(text.size()), G_FILE_SET_CONTENTS_CONSISTENT, 0600,
                                  &failure)) {
      glib_error failed(failure);
      return error{failed->message};
    }
    return success();
  }

  std::string name() const override { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

}  // namespace

std::unique_ptr<store_file> make_private_file(std::string folder, std::string name) {
  return std::make_unique<private_file>(std::move(folder), std::move(name));
}

}  // namespace zs::gtk
