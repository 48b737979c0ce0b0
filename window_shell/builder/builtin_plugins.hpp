// The plug-ins every application has before its own: path, window, webview,
// event and app.
#pragma once
#include <memory>
#include <vector>

#include "window_shell/core/app/plugin.hpp"

namespace zs {

// In that order: path first, so that its values are in the page before any
// other plug-in's script runs.
std::vector<std::unique_ptr<plugin>> builtin_plugins();

}  // namespace zs
