// The file-dialog facility on GTK: GTK's native file chooser on the event
// loop, not modal: the page's window stays usable while it is open.
#pragma once
#include <memory>

#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/dialog/file_dialog.hpp"

namespace zs::gtk {

std::shared_ptr<file_dialog_facility> make_gtk_file_dialog_facility(app_handle app);

}  // namespace zs::gtk
