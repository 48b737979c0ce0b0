/*
 * Shows GTK's native file chooser for a file_dialog_request and hands the chosen paths to a
 * callback. show_file_dialog posts the work to the app's loop. There show_on_loop builds the
 * chooser from the request: its action, title, filters, starting folder and name. It parks the
 * request and callback in a heap shown_chooser and shows the dialog without making it modal.
 * on_response gathers the paths on accept, frees the holder and the dialog's reference, then calls
 * the callback last.
 */
#include <gtk/gtk.h>

#include <string>

#include "window_shell/gtk/file_dialog.hpp"
#include "window_shell/gtk/glib_ownership.hpp"

namespace zs::gtk {
namespace {

struct shown_chooser {
  file_dialog_request request;
  file_dialog_callback callback;
};

bool is_folder(const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_IS_DIR); }

// A folder becomes the starting folder. Otherwise "/home/u/a.txt" splits into folder "/home/u",
// used only when the path is absolute and the folder exists, and name "a.txt". A save dialog
// pre-fills that name; an open dialog selects the file only if it exists.
void apply_default_path(GtkFileChooser* chooser, const file_dialog_request& request) {
  if (!request.default_path || request.default_path->empty()) return;
  const std::string& path = *request.default_path;
  if (is_folder(path)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
    return;
  }
  glib_string folder(g_path_get_dirname(path.c_str()));
  glib_string name(g_path_get_basename(path.c_str()));
  if (g_path_is_absolute(path.c_str()) && is_folder(folder.get()))
    gtk_file_chooser_set_current_folder(chooser, folder.get());
  if (request.action == file_dialog_request::kind::save)
    gtk_file_chooser_set_current_name(chooser, name.get());
  else if (g_file_test(path.c_str(), G_FILE_TEST_EXISTS))
    gtk_file_chooser_set_filename(chooser, path.c_str());
}

void add_filters(GtkFileChooser* chooser, const std::vector<file_filter>& filters) {
  for (const auto& f : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();  // floating: the chooser takes it
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const auto& extension : f.extensions)
      gtk_file_filter_add_pattern(filter, extension == "*" ? "*" : ("*." + extension).c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

file_dialog_outcome chosen_paths(GtkFileChooser* chooser) {
  std::vector<std::string> paths;
  GSList* names = gtk_file_chooser_get_filenames(chooser);
  bool readable = true;
  for (GSList* item = names; item; item = item->next) {
    auto* name = static_cast<gchar*>(item->data);
    // The page receives JSON text, which cannot carry a name that is not UTF-8.
    if (g_utf8_validate(name, -1, nullptr))
      paths.emplace_back(name);
    else
      readable = false;
  }
  g_slist_free_full(names, g_free);
  // One name that is not UTF-8 fails the whole choice rather than returning the other paths.
  if (!readable) return error{"the chosen path is not valid UTF-8"};
  return std::optional<std::vector<std::string>>(std::move(paths));
}

void on_response(GtkNativeDialog* dialog, int response, gpointer data) {
  auto* shown = static_cast<shown_chooser*>(data);
  // Cancelling or closing leaves an empty optional: nothing chosen, which is not an error.
  file_dialog_outcome outcome = std::optional<std::vector<std::string>>();
  if (response == GTK_RESPONSE_ACCEPT) outcome = chosen_paths(GTK_FILE_CHOOSER(dialog));
  // The callback is moved out before its holder is deleted, so it runs after both the holder and
  // the dialog have been released.
  auto callback = std::move(shown->callback);
  delete shown;
  g_object_unref(dialog);
  callback(std::move(outcome));
}

void show_on_loop(file_dialog_request request, file_dialog_callback callback) {
  using a = file_dialog_request::kind;
  GtkFileChooserAction action = request.action == a::save ? GTK_FILE_CHOOSER_ACTION_SAVE
                                : request.directory       ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                          : GTK_FILE_CHOOSER_ACTION_OPEN;
  const char* title = request.title ? request.title->c_str() : (request.action == a::save ? "Save File" : "Open File");
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(title, nullptr, action, nullptr, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), FALSE);
  // Multiple selection is offered only when opening files; a save or folder dialog yields at most
  // one path.
  gtk_file_chooser_set_select_multiple(chooser, request.action == a::open && request.multiple);
  if (request.action == a::save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  add_filters(chooser, request.filters);
  apply_default_path(chooser, request);
  // The holder lives until on_response deletes it.
  auto* shown = new shown_chooser{std::move(request), std::move(callback)};
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), shown);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

class gtk_file_dialog_facility final : public file_dialog_facility {
 public:
  explicit gtk_file_dialog_facility(app_handle app) : app_(std::move(app)) {}

  // Returns at once: the chooser is built and shown on the loop, and the result of post is
  // ignored.
  void show_file_dialog(file_dialog_request request, file_dialog_callback callback) override {
    (void)app_.post([request = std::move(request), callback = std::move(callback)]() mutable {
      show_on_loop(std::move(request), std::move(callback));
    });
  }

 private:
  app_handle app_;
};

}  // namespace

std::shared_ptr<file_dialog_facility> make_gtk_file_dialog_facility(app_handle app) {
  return std::make_shared<gtk_file_dialog_facility>(std::move(app));
}

}  // namespace zs::gtk
