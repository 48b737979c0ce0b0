// The page-side library's start-up scripts as the shell's script source:
// groups 1 to 4 of every page, with their slots filled.
#pragma once
#include <memory>

#include "window_shell/core/app/page_scripts.hpp"

namespace zs::page_scripts {

std::shared_ptr<const page_script_source> library_source();

}  // namespace zs::page_scripts
