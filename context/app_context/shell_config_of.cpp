#include "context/access/launcher_capability.hpp"
#include "context/app_context/app_context.hpp"
#include "context/app_context/page_texts.hpp"

namespace zolvi {

zs::shell_config shell_config_of(app_context context) {
  zs::shell_config shell;
  shell.identity.product_name = std::move(context.config.identity.product_name);
  shell.identity.version = std::move(context.config.identity.version);
  shell.identity.identifier = std::move(context.config.identity.identifier);
  shell.names = {.scheme = "zolvi", .message_handler = "zolvi", .script_world = "zolvi-shell"};
  shell.default_window_title = default_window_title;
  // A message dialog whose page names no title is titled with the package's name.
  shell.default_dialog_title = context.package.name;
  shell.windows = std::move(context.config.windows);
  const auto& security = context.config.security;
  shell.serving.content_security_policy = security.content_security_policy;
  shell.serving.additions_disabled = security.csp_additions_disabled;
  if (security.response_headers)
    for (const auto& [name, value] : *security.response_headers)
      shell.serving.response_headers.emplace_back(name, value);
  shell.freeze_object_prototype = security.freeze_object_prototype;
  shell.global_page_api = context.config.global_page_api;
  shell.plugin_settings = std::move(context.config.plugin_settings);
  shell.assets = std::move(context.assets);
  shell.access = std::move(context.access);
  shell.plugin_scripts = std::move(context.plugin_scripts);
  if (const auto& icon = context.standard_window_icon) {
    auto rgba = icon->rgba();
    shell.standard_window_icon = zs::shell_icon{icon->width(), icon->height(), {rgba.begin(), rgba.end()}};
  }
  shell.remote_page_patterns = remote_page_patterns();
  shell.page_texts = launcher_page_texts();
  return shell;
}

}  // namespace zolvi
