// The GTK 3 + WebKitGTK backend. Callers see only the backend interface; GTK
// and WebKit headers stay inside this folder.
#pragma once
#include <memory>

#include "window_shell/core/app/backend.hpp"

namespace zs::gtk {

// The program's own origin on this backend is "<scheme>://localhost", the
// scheme the shell configuration names, registered secure and CORS-enabled.
std::unique_ptr<backend> make_gtk_backend();

}  // namespace zs::gtk
