// Files dropped on a window's page from a file manager reach the page as
// File objects of the drop's dataTransfer, as in a browser.
//
// WebKitGTK keeps the files of every drop from pages (a page can write a
// drag's text/uri-list itself, so WebKit no longer trusts one), and the page
// gets only the list's text. The shell takes a drop of local files from
// another program itself: it lets WebKit run the drag over the page as usual
// (dragenter, dragover), then, in place of WebKit's drop, gives the page a
// drop event whose dataTransfer holds the files, at the same point.
#pragma once
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace zs::gtk {

class file_drop {
 public:
  // Watches the view for as long as both live.
  explicit file_drop(WebKitWebView* view);
  ~file_drop();
  file_drop(const file_drop&) = delete;
  file_drop& operator=(const file_drop&) = delete;

 private:
  static void on_data_received(GtkWidget*, GdkDragContext* context, int, int, GtkSelectionData* data, guint, guint,
                               gpointer self);
  static gboolean on_drop(GtkWidget* widget, GdkDragContext* context, int x, int y, guint time, gpointer self);
  static gboolean on_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer self);
  bool take_drop(GdkDragContext* context, int x, int y, guint time);

  WebKitWebView* view_;  // a weak pointer: null once the view is finalised
  gulong data_handler_ = 0, drop_handler_ = 0, chooser_handler_ = 0;
  const void* drag_ = nullptr;  // the drag whose uri-list this is; only compared
  std::string uri_list_;
  std::string token_;               // the accept type of the file input that takes the dropped files
  std::vector<std::string> files_;  // what it is given
};

}  // namespace zs::gtk
