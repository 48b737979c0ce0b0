// One GTK window holding one WebKit web view, built from a window_spec.
#pragma once
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "window_shell/core/app/backend.hpp"

namespace zs {
struct window_settings;
}

namespace zs::gtk {

// `names` are the shell configuration's.
result<std::unique_ptr<native_window>> create_gtk_window(backend_host& host, backend& owner, const shell_names& names,
                                                         window_record& record, const window_spec& spec,
                                                         WebKitWebContext* context);

// The record a web view was built for, or null.
window_record* record_of(WebKitWebView* view);

// Names of the fields whose value this backend reads and keeps but cannot apply.
std::vector<std::string> gtk_unapplied_settings(const zs::window_settings& settings);

}  // namespace zs::gtk
