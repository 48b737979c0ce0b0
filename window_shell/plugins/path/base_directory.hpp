// The named folders that pages ask the path plug-in for ("Config",
// "AppData", ...): the system's own, and the application's folders under
// its identifier.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "window_shell/core/app/system_folders.hpp"
#include "window_shell/core/base/result.hpp"

namespace zs {

// The names pages send, in the order the argument error lists them.
inline constexpr std::array<std::string_view, 24> base_directory_names = {
    "Audio",      "Cache", "Config", "Data",      "LocalData", "Desktop",      "Document", "Download",
    "Executable", "Font",  "Home",   "Picture",   "Public",    "Runtime",      "Template", "Video",
    "Resource",   "Log",   "Temp",   "AppConfig", "AppData",   "AppLocalData", "AppCache", "AppLog"};

bool is_base_directory(std::string_view name);

// The folder of `name` (one of base_directory_names), absolute and
// normalised. The application's folders are the system's with `identifier`
// below them. Fails when the system names no such folder:
// "the NAME folder is not known on this system: WHY".
result<std::string> resolve_base_directory(std::string_view name, const system_folders& folders,
                                           std::string_view identifier);

}  // namespace zs
