#include "window_shell/gtk/file_drop.hpp"

#include <gtk/gtk.h>

#include <nlohmann/json.hpp>

#include "window_shell/core/drop/dropped_files.hpp"
#include "window_shell/gtk/glib_ownership.hpp"
#include "zs/gtk_page_scripts.hpp"

namespace zs::gtk {
namespace {

// The shell's script world for handing over dropped files; no page script
// runs there, so none can get between the file input and the drop event.
constexpr const char* drop_world = "shell-drop";
constexpr const char* token_prefix = "application/x-shell-drop-";

bool is_uri_list(GtkSelectionData* data) {
  glib_string name(gdk_atom_name(gtk_selection_data_get_target(data)));
  return name && g_strcmp0(name.get(), "text/uri-list") == 0;
}

}  // namespace

file_drop::file_drop(WebKitWebView* view) : view_(view) {
  g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  // Both before WebKit's own handling: WebKit asks for the drag's data while
  // the drag moves over the page, and this reads the list as it arrives.
  data_handler_ = g_signal_connect(view_, "drag-data-received", G_CALLBACK(on_data_received), this);
  drop_handler_ = g_signal_connect(view_, "drag-drop", G_CALLBACK(on_drop), this);
  chooser_handler_ = g_signal_connect(view_, "run-file-chooser", G_CALLBACK(on_file_chooser), this);
}

file_drop::~file_drop() {
  if (!view_) return;
  g_signal_handler_disconnect(view_, data_handler_);
  g_signal_handler_disconnect(view_, drop_handler_);
  g_signal_handler_disconnect(view_, chooser_handler_);
  g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
}

void file_drop::on_data_received(GtkWidget*, GdkDragContext* context, int, int, GtkSelectionData* data, guint, guint,
                                 gpointer self) {
  auto* me = static_cast<file_drop*>(self);
  if (!is_uri_list(data)) return;
  const int length = gtk_selection_data_get_length(data);
  const auto* bytes = reinterpret_cast<const char*>(gtk_selection_data_get_data(data));
  me->drag_ = context;
  me->uri_list_ = length > 0 && bytes ? std::string(bytes, std::size_t(length)) : std::string();
}

gboolean file_drop::on_drop(GtkWidget* widget, GdkDragContext* context, int x, int y, guint time, gpointer self) {
  if (!static_cast<file_drop*>(self)->take_drop(context, x, y, time)) return FALSE;
  // WebKit's drop would give the page the list's text and no files.
  g_signal_stop_emission_by_name(widget, "drag-drop");
  return TRUE;
}

bool file_drop::take_drop(GdkDragContext* context, int x, int y, guint time) {
  if (!view_ || drag_ != context) return false;
  // A drag that began in one of our own web views carries a list its page wrote.
  const auto source = gtk_drag_get_source_widget(context) ? drag_source::this_program : drag_source::another_program;
  const auto paths = dropped_file_paths(uri_list_, source);
  drag_ = nullptr;
  uri_list_.clear();
  if (paths.empty()) return false;
  files_.clear();
  for (const auto& path : paths)
    if (g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR)) files_.push_back(path);
  // WebKit has told the drag what the page's dragover said.
  const bool accepted = gdk_drag_context_get_selected_action(context) != 0;
  gtk_drag_finish(context, accepted && !files_.empty(), FALSE, time);
  if (files_.empty()) return true;
  glib_string uuid(g_uuid_string_random());
  token_ = std::string(token_prefix) + uuid.get();
  const double zoom = webkit_web_view_get_zoom_level(view_);
  const nlohmann::json arguments = {x / zoom, y / zoom, accepted, token_};
  std::string call = "(" + std::string(scripts::file_drop) + ")(";
  for (std::size_t i = 0; i < arguments.size(); ++i) call += (i ? "," : "") + arguments[i].dump();
  call += ");";
  webkit_web_view_evaluate_javascript(view_, call.c_str(), -1, drop_world, nullptr, nullptr, nullptr, nullptr);
  return true;
}

gboolean file_drop::on_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer self) {
  auto* me = static_cast<file_drop*>(self);
  if (me->token_.empty()) return FALSE;
  const gchar* const* types = webkit_file_chooser_request_get_mime_types(request);
  bool ours = false;
  for (auto* type = types; type && *type && !ours; ++type) ours = me->token_ == *type;
  // Any other file input gets the file chooser dialog, as before.
  if (!ours) return FALSE;
  std::vector<const gchar*> files;
  for (const auto& path : me->files_) files.push_back(path.c_str());
  files.push_back(nullptr);
  webkit_file_chooser_request_select_files(request, files.data());
  me->token_.clear();
  me->files_.clear();
  return TRUE;
}

}  // namespace zs::gtk
