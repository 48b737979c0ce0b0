// The operating-system information plug-in ("os"): this system's values,
// as the backend reads them when the plug-in is initialised, written into
// every page, and the commands that answer them together with the locale and
// the host name.
#pragma once
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "window_shell/core/app/plugin.hpp"
#include "window_shell/core/base/result.hpp"

namespace zs {

// A POSIX locale name ("en_US.UTF-8", "sr_RS@latin") as a language tag
// ("en-US", "sr-RS"): codeset and modifier dropped, "_" written "-". The
// "C" and "POSIX" locales and names that do not look like a locale give
// nothing.
std::optional<std::string> language_tag_of(std::string_view posix_locale);

// The user's locale from LC_ALL, LC_MESSAGES and LANG, the first one set.
std::optional<std::string> read_locale();

// The os plug-in's published commands; its dispatch and its permissions come
// from here. "eol" is answered as well, from the values, but is not published.
std::span<const plugin_command> os_plugin_commands();

std::unique_ptr<plugin> init_os_plugin();

}  // namespace zs
