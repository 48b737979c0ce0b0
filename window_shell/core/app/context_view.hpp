// The one place that reads the application context's fields, so the rest of
// the application does not depend on its layout.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "window_shell/core/app/backend.hpp"

namespace zolvi {
struct app_context;
struct window_settings;
}  // namespace zolvi

namespace zs {

class app_handle;

std::vector<const zs::window_settings*> startup_windows(const zolvi::app_context& context);
nlohmann::json plugin_config(const zolvi::app_context& context, const std::string& plugin_name);
std::vector<std::string> context_plugin_scripts(const zolvi::app_context& context);
icon_view standard_window_icon(const zolvi::app_context& context);
std::string app_identifier(const zolvi::app_context& context);
bool freeze_object_prototype(const zolvi::app_context& context);
bool global_page_api(const zolvi::app_context& context);
void prepare_assets(zolvi::app_context& context, const app_handle& app);
// requester_origin: the origin of the address the web view was opened on.
scheme_response serve_from_context(const zolvi::app_context& context, std::string_view own_origin,
                                   std::string_view address, std::string_view requester_origin);

}  // namespace zs
