// The operating-system information plug-in ("os"): this system's values,
// read when the plug-in is created and written into every page.
#pragma once
#include <memory>

#include <nlohmann/json.hpp>

#include "window_shell/core/app/plugin.hpp"

namespace zs {

// eol, os_type, platform, family, version, arch, exe_extension.
nlohmann::json read_os_values();

std::unique_ptr<plugin> init_os_plugin();

}  // namespace zs
