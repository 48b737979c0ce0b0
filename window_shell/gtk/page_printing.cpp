#include "window_shell/gtk/page_printing.hpp"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "zs/gtk_page_scripts.hpp"

namespace zs::gtk {
namespace {

// What WebKit does itself when it prints a page: pages, copies, order, scale
// and several pages a sheet, rendered as PDF or PostScript (which is also
// what "Print to File" writes).
constexpr auto manual_capabilities = GtkPrintCapabilities(
    GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_COPIES | GTK_PRINT_CAPABILITY_COLLATE |
    GTK_PRINT_CAPABILITY_REVERSE | GTK_PRINT_CAPABILITY_SCALE | GTK_PRINT_CAPABILITY_GENERATE_PDF |
    GTK_PRINT_CAPABILITY_GENERATE_PS | GTK_PRINT_CAPABILITY_NUMBER_UP | GTK_PRINT_CAPABILITY_NUMBER_UP_LAYOUT);

using user_script = glib_owned<WebKitUserScript, webkit_user_script_unref>;

}  // namespace

page_printing::page_printing(WebKitUserContentManager* content, std::string label, std::string handler)
    : content_(gobject_ptr<WebKitUserContentManager>::borrow(content)),
      label_(std::move(label)),
      handler_(std::move(handler)) {
  // In the page's own world: the page's window.print() posts here. Any page
  // may print, as in a browser; all a post does is open the dialog.
  webkit_user_content_manager_register_script_message_handler(content_.get(), handler_.c_str());
  const std::string signal = "script-message-received::" + handler_;
  message_handler_ = g_signal_connect(content_.get(), signal.c_str(), G_CALLBACK(on_page_print), this);
  const std::string source = "(" + std::string(scripts::print_request) + ")(" + nlohmann::json(handler_).dump() + ");";
  user_script script(webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(content_.get(), script.get());
}

page_printing::~page_printing() {
  forget_dialog();
  g_signal_handler_disconnect(content_.get(), message_handler_);
  webkit_user_content_manager_unregister_script_message_handler(content_.get(), handler_.c_str());
  if (view_) {
    g_signal_handler_disconnect(view_, print_handler_);
    g_signal_handler_disconnect(view_, key_handler_);
    g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  }
}

void page_printing::attach(WebKitWebView* view) {
  view_ = view;
  g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  // What WebKit prints by itself (a frame's print()) gets the same dialog.
  print_handler_ = g_signal_connect(view_, "print", G_CALLBACK(on_webkit_print), this);
  // After the view's own handling: a page that takes Ctrl+P itself (and
  // cancels the key) keeps it, as in a browser.
  key_handler_ = g_signal_connect_after(view_, "key-press-event", G_CALLBACK(on_key), this);
}

void page_printing::print() {
  if (!view_) return;
  show(gobject_ptr<WebKitPrintOperation>(webkit_print_operation_new(view_)));
}

void page_printing::show(gobject_ptr<WebKitPrintOperation> operation) {
  if (dialog_) {
    // One dialog a window: asking again brings it back.
    gtk_window_present(GTK_WINDOW(dialog_));
    return;
  }
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view_));
  GtkWindow* parent = gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
  GtkWidget* dialog = gtk_print_unix_dialog_new(nullptr, parent);
  auto* print_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
  gtk_print_unix_dialog_set_manual_capabilities(print_dialog, manual_capabilities);
  gtk_print_unix_dialog_set_embed_page_setup(print_dialog, TRUE);
  GtkPrintSettings* settings = settings_ ? settings_.get() : webkit_print_operation_get_print_settings(operation.get());
  if (settings) gtk_print_unix_dialog_set_settings(print_dialog, settings);
  GtkPageSetup* setup = page_setup_ ? page_setup_.get() : webkit_print_operation_get_page_setup(operation.get());
  if (setup) gtk_print_unix_dialog_set_page_setup(print_dialog, setup);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  dialog_ = dialog;
  g_object_add_weak_pointer(G_OBJECT(dialog_), reinterpret_cast<gpointer*>(&dialog_));
  response_handler_ = g_signal_connect(dialog_, "response", G_CALLBACK(on_response), this);
  operation_ = std::move(operation);
  gtk_window_present(GTK_WINDOW(dialog_));
}

void page_printing::answered(int response) {
  auto operation = std::move(operation_);
  if (response == GTK_RESPONSE_OK && operation && view_) {
    auto* print_dialog = GTK_PRINT_UNIX_DIALOG(dialog_);
    // The dialog's settings name the printer chosen, and for "Print to File"
    // the file and its format.
    settings_ = gobject_ptr<GtkPrintSettings>(gtk_print_unix_dialog_get_settings(print_dialog));
    page_setup_ = gobject_ptr<GtkPageSetup>(gtk_page_setup_copy(gtk_print_unix_dialog_get_page_setup(print_dialog)));
    webkit_print_operation_set_print_settings(operation.get(), settings_.get());
    webkit_print_operation_set_page_setup(operation.get(), page_setup_.get());
    // The operation keeps itself until it has finished; its failure is told
    // with the window's name.
    auto* printing = static_cast<WebKitPrintOperation*>(g_object_ref(operation.get()));
    g_signal_connect_data(
        printing, "failed", G_CALLBACK(on_failed), new std::string(label_),
        [](gpointer data, GClosure*) { delete static_cast<std::string*>(data); }, GConnectFlags(0));
    g_signal_connect(printing, "finished", G_CALLBACK(+[](WebKitPrintOperation* op, gpointer) { g_object_unref(op); }),
                     nullptr);
    webkit_print_operation_print(printing);
  }
  forget_dialog();
}

void page_printing::forget_dialog() {
  operation_ = {};
  if (!dialog_) return;
  GtkWidget* dialog = dialog_;
  g_signal_handler_disconnect(dialog, response_handler_);
  g_object_remove_weak_pointer(G_OBJECT(dialog), reinterpret_cast<gpointer*>(&dialog_));
  dialog_ = nullptr;
  gtk_widget_destroy(dialog);
}

void page_printing::on_page_print(WebKitUserContentManager*, JSCValue*, gpointer data) {
  auto* self = static_cast<page_printing*>(data);
  if (self->route_)
    self->route_();
  else
    self->print();
}

gboolean page_printing::on_webkit_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer data) {
  static_cast<page_printing*>(data)->show(gobject_ptr<WebKitPrintOperation>::borrow(operation));
  return TRUE;
}

gboolean page_printing::on_key(GtkWidget*, GdkEventKey* event, gpointer data) {
  const auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  if (modifiers != GDK_CONTROL_MASK || gdk_keyval_to_lower(event->keyval) != GDK_KEY_p) return FALSE;
  static_cast<page_printing*>(data)->print();
  return TRUE;
}

void page_printing::on_response(GtkDialog*, int response, gpointer data) {
  static_cast<page_printing*>(data)->answered(response);
}

void page_printing::on_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  std::fprintf(stderr, "printing the page of window %s failed: %s\n", static_cast<std::string*>(data)->c_str(),
               error ? error->message : "no reason given");
  std::fflush(stderr);
}

}  // namespace zs::gtk
