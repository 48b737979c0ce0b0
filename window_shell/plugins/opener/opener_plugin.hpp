// The opener plug-in ("opener"): registers the URL opener in the typed state
// store and, when created with it, the link-click script that sends clicks on
// links to other origins to the system's default application. Its commands
// open an address (within the opener's scope of the access list), open a
// path, and show an item in its folder.
#pragma once
#include <memory>
#include <span>

#include "window_shell/core/app/plugin.hpp"
#include "window_shell/core/opener/path_opener.hpp"
#include "window_shell/core/opener/url_opener.hpp"

namespace zs {

// The opener's page commands; its dispatch and its permissions come from here.
std::span<const plugin_command> opener_plugin_commands();

// With the openers of the backend the application runs on.
std::unique_ptr<plugin> init_opener_plugin(bool link_click_script);

// The same with other openers (a test's); one left null is the backend's. The
// URL opener is the one put into the state store; the commands use whichever
// the store holds.
std::unique_ptr<plugin> make_opener_plugin(bool link_click_script, std::shared_ptr<url_opener> urls,
                                           std::shared_ptr<path_opener> paths);

}  // namespace zs
