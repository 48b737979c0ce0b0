// The system's folders as GLib reads them: the XDG base folders and user
// folders (user-dirs.dirs), the home and temporary folders, and the folder
// of the running executable.
#pragma once
#include <memory>

#include "window_shell/core/app/system_folders.hpp"

namespace zs::gtk {

std::shared_ptr<const system_folders> make_glib_system_folders();

}  // namespace zs::gtk
