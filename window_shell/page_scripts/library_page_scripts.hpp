// The page-side library's start-up scripts as the shell's script source:
// groups 1 to 4 of every page, with their slots filled.
#pragma once
#include <memory>

#include "window_shell/page_scripts/page_script_source.hpp"

namespace zs::page_scripts {

std::shared_ptr<const page_script_source> library_source();

// The form of the addresses under which pages reach the shell's own protocols,
// as the core bridge's slot takes it: "http" or "https" when the backend serves
// the application's pages as a host under that scheme (WebView2:
// "http://app.localhost", "https://app.localhost"), else "own_scheme", each
// protocol being a scheme of its own (WebKitGTK: "app://localhost").
std::string_view protocol_form_for_origin(std::string_view origin);

}  // namespace zs::page_scripts
