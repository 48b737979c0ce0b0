// The path opener on Linux: GIO's default application for the file's type; a
// named program is started directly with the path as its one argument. An
// item is revealed through the desktop's file-manager interface on the
// session bus, or, where there is none, by opening the folder that holds it.
#pragma once
#include <memory>

#include "window_shell/core/opener/path_opener.hpp"

namespace zs::gtk {

std::shared_ptr<path_opener> make_gio_path_opener();

}  // namespace zs::gtk
