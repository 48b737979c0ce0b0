// Printing a window's page: window.print(), Ctrl+P and WebKit's own print
// requests all open one print dialog of the platform for the page, at once,
// also while the page still has requests loading. The dialog never blocks the
// event loop; what the user chooses there (a printer, "Print to File", pages,
// paper) is printed, and is what the next dialog of the window starts from.
#pragma once
#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <utility>

#include "window_shell/gtk/glib_ownership.hpp"

namespace zs::gtk {

class page_printing {
 public:
  // Puts the page's side into the content manager before the view is made
  // from it, and watches the view for as long as both live; `label` names
  // the window in messages, `handler` the message handler of the page's
  // world that its window.print() posts to.
  page_printing(WebKitUserContentManager* content, std::string label, std::string handler);
  ~page_printing();
  page_printing(const page_printing&) = delete;
  page_printing& operator=(const page_printing&) = delete;

  // The view made from the content manager.
  void attach(WebKitWebView* view);

  // Loop thread. Opens the print dialog for the page, or brings the open one
  // to the front.
  void print();

  // The page's window.print() arrives at the content manager's handler, which
  // a window shares with the popups its pages opened (a related web view takes
  // its opener's user content): `route` chooses whose dialog opens instead of
  // this window's.
  void route_page_prints(std::function<void()> route) { route_ = std::move(route); }

 private:
  void show(gobject_ptr<WebKitPrintOperation> operation);
  void answered(int response);
  void forget_dialog();

  static void on_page_print(WebKitUserContentManager*, JSCValue*, gpointer data);
  static gboolean on_webkit_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer data);
  static gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer data);
  static void on_response(GtkDialog*, int response, gpointer data);
  static void on_failed(WebKitPrintOperation*, GError* error, gpointer data);

  gobject_ptr<WebKitUserContentManager> content_;
  std::string label_;
  std::string handler_;
  gulong message_handler_ = 0;
  WebKitWebView* view_ = nullptr;  // a weak pointer: null once the view is finalised
  gulong print_handler_ = 0, key_handler_ = 0;
  GtkWidget* dialog_ = nullptr;  // the open dialog, a weak pointer
  gulong response_handler_ = 0;
  gobject_ptr<WebKitPrintOperation> operation_;  // what the open dialog prints
  gobject_ptr<GtkPrintSettings> settings_;       // the last choices, for the next dialog
  gobject_ptr<GtkPageSetup> page_setup_;
  std::function<void()> route_;
};

}  // namespace zs::gtk
