// The opener plug-in ("opener"): registers the URL opener in the typed state
// store and, when created with it, the link-click script that sends clicks on
// links to other origins to the system's default application.
#pragma once
#include <memory>

#include "window_shell/core/app/plugin.hpp"

namespace zs {

std::unique_ptr<plugin> init_opener_plugin(bool link_click_script);

}  // namespace zs
