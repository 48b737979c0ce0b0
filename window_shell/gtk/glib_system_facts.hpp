// The system's facts on Linux: uname(2) for the kernel's release and the
// machine, gethostname(2) for the host name.
#pragma once
#include <memory>

#include "window_shell/core/app/system_facts.hpp"

namespace zs::gtk {

std::shared_ptr<const system_facts> make_glib_system_facts();

}  // namespace zs::gtk
