#include "context/access/launcher_capability.hpp"
#include "context/app_context/app_context.hpp"
#include "context/app_context/page_texts.hpp"
#include "zolvi/build_settings.hpp"

namespace zolvi {

zs::shell_config shell_config_of(app_context context) {
  zs::shell_config shell;
  // The platform reports the application by its package record; the
  // identity's product name and version carry the same texts, unread.
  shell.identity.product_name = context.package.name;
  shell.identity.version = context.package.version.to_string();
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
  // The welcome page leads to the console or the chat window, once it has
  // its configuration from the configuration host.
  shell.ready_web_view_after = "https://" + std::string(build::config_host) + "/";
  shell.plugin_settings = std::move(context.config.plugin_settings);
  shell.assets = std::move(context.assets);
  shell.access = std::move(context.access);
  shell.plugin_scripts = std::move(context.plugin_scripts);
  // The shell borrows the icon's pixels for the whole run, as the context
  // does: they lie in the program's static data. Pixels the context owned
  // would go with it, so such an icon is not handed on.
  if (const auto& icon = context.standard_window_icon; icon && icon->borrowed())
    shell.standard_window_icon = zs::shell_icon{icon->width(), icon->height(), icon->rgba()};
  shell.remote_page_patterns = remote_page_patterns();
  shell.page_texts = launcher_page_texts();
  return shell;
}

}  // namespace zolvi
