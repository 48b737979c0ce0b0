/*
 * Builds the catalogue of permissions the shell holds each plug-in's commands against, as one
 * plugin_manifest per plug-in key. Each plugin_source carries a plug-in's command names and the
 * members of its default set. manifest_of turns every command into an allow- and a deny-
 * permission and the members into a "default" permission_set. Commands come from the plug-ins' own
 * tables through source_of, sorted by name, or are written out by hand for image, menu, resources
 * and tray. The "core" key gets only a default set that gathers the core plug-ins' default sets.
 * Opener is built by hand, with an extra permission that carries a URL scope and a JSON Schema for
 * its scope entries.
 */
#include "context/catalogue/permission_catalogue.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "window_shell/plugins/app/app_plugin.hpp"
#include "window_shell/plugins/dialog/dialog_plugin.hpp"
#include "window_shell/plugins/event/event_plugin.hpp"
#include "window_shell/plugins/opener/opener_plugin.hpp"
#include "window_shell/plugins/os/os_plugin.hpp"
#include "window_shell/plugins/path/path_plugin.hpp"
#include "window_shell/plugins/webview/webview_plugin.hpp"
#include "window_shell/plugins/window/window_plugin.hpp"

namespace zolvi {
namespace {

using zs::framework_version_command;
using zs::ordered_map;
using zs::permission;
using zs::permission_catalogue;
using zs::permission_set;
using zs::plugin_manifest;

using names = std::vector<std::string_view>;

// Shared by all nine entries of core_plugins.
constexpr std::string_view core_plugin_default_description = "Default permissions for the plugin.";

// One plug-in's published commands (in the order of their permission keys) and
// the members of its default set (in the order the set lists them).
struct plugin_source {
  std::string_view key;
  std::string_view default_description;
  names commands;
  std::vector<std::string> default_members;
};

// For example "remove_at" becomes "remove-at"; identifiers use the hyphenated form, while
// commands_allowed and commands_denied keep the command's own name.
std::string hyphenated(std::string_view command) {
  std::string text(command);
  std::replace(text.begin(), text.end(), '_', '-');
  return text;
}

// What a plug-in's own command table publishes: its commands, in name order;
// its default set is written out here, member by member, in the set's own
// order.
plugin_source source_of(std::string_view key, std::string_view description, std::span<const zs::plugin_command> table,
                        std::vector<std::string> default_members) {
  plugin_source source{key, description, {}, std::move(default_members)};
  for (const zs::plugin_command& command : table) source.commands.push_back(command.name);
  // Sorting gives name order whatever the table's order; the default members keep the order they
  // are given in.
  std::sort(source.commands.begin(), source.commands.end());
  return source;
}

// "core" gathers the default sets of the nine core plug-ins and has no
// commands of its own; its description lists its members one to a line.
const names core_members = {
    "core:path:default",  "core:event:default",     "core:window:default", "core:webview:default", "core:app:default",
    "core:image:default", "core:resources:default", "core:menu:default",   "core:tray:default",
};

// One entry for each core plug-in, in key order. The hand-written command lists are already in
// byte order, as source_of's sort would leave them. App's third default member is derived from the
// shared framework_version_command name, so it follows that name.
const plugin_source core_plugins[] = {
    source_of("core:app", core_plugin_default_description, zs::app_plugin_commands(),
              {"allow-version", "allow-name", "allow-" + hyphenated(framework_version_command)}),
    source_of("core:event", core_plugin_default_description, zs::event_plugin_commands(),
              {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}),
    {"core:image",
     core_plugin_default_description,
     {"from_bytes", "from_path", "new", "rgba", "size"},
     {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size"}},
    {"core:menu",
     core_plugin_default_description,
     {"append",
      "create_default",
      "get",
      "insert",
      "is_checked",
      "is_enabled",
      "items",
      "new",
      "popup",
      "prepend",
      "remove",
      "remove_at",
      "set_accelerator",
      "set_as_app_menu",
      "set_as_help_menu_for_nsapp",
      "set_as_window_menu",
      "set_as_windows_menu_for_nsapp",
      "set_checked",
      "set_enabled",
      "set_icon",
      "set_text",
      "text"},
     {"allow-new",
      "allow-append",
      "allow-prepend",
      "allow-insert",
      "allow-remove",
      "allow-remove-at",
      "allow-items",
      "allow-get",
      "allow-popup",
      "allow-create-default",
      "allow-set-as-app-menu",
      "allow-set-as-window-menu",
      "allow-text",
      "allow-set-text",
      "allow-is-enabled",
      "allow-set-enabled",
      "allow-set-accelerator",
      "allow-set-as-windows-menu-for-nsapp",
      "allow-set-as-help-menu-for-nsapp",
      "allow-is-checked",
      "allow-set-checked",
      "allow-set-icon"}},
    source_of("core:path", core_plugin_default_description, zs::path_plugin_commands(),
              {"allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join", "allow-dirname",
               "allow-extname", "allow-basename", "allow-is-absolute"}),
    {"core:resources", core_plugin_default_description, {"close"}, {"allow-close"}},
    {"core:tray",
     core_plugin_default_description,
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu", "set_show_menu_on_left_click",
      "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"},
     {"allow-new", "allow-get-by-id", "allow-remove-by-id", "allow-set-icon", "allow-set-menu", "allow-set-tooltip",
      "allow-set-title", "allow-set-visible", "allow-set-temp-dir-path", "allow-set-icon-as-template",
      "allow-set-show-menu-on-left-click"}},
    source_of(
        "core:webview", core_plugin_default_description, zs::webview_plugin_commands(),
        {"allow-get-all-webviews", "allow-webview-position", "allow-webview-size", "allow-internal-toggle-devtools"}),
    // Apart from the last, these only read a window's or a monitor's state.
    source_of("core:window", core_plugin_default_description, zs::window_plugin_commands(),
              {"allow-get-all-windows",
               "allow-scale-factor",
               "allow-inner-position",
               "allow-outer-position",
               "allow-inner-size",
               "allow-outer-size",
               "allow-is-fullscreen",
               "allow-is-minimized",
               "allow-is-maximized",
               "allow-is-focused",
               "allow-is-decorated",
               "allow-is-resizable",
               "allow-is-maximizable",
               "allow-is-minimizable",
               "allow-is-closable",
               "allow-is-visible",
               "allow-is-enabled",
               "allow-title",
               "allow-current-monitor",
               "allow-primary-monitor",
               "allow-monitor-from-point",
               "allow-available-monitors",
               "allow-cursor-position",
               "allow-theme",
               "allow-internal-toggle-maximize"}),
};

// Descriptions are kept word for word, including their line breaks and trailing blank lines.
const plugin_source dialog_plugin = source_of(
    "dialog",
    "This permission set configures the types of dialogs\navailable from the dialog plugin.\n\n"
    "#### Granted Permissions\n\nAll dialog types are enabled.\n\n\n",
    zs::dialog_plugin_commands(), {"allow-ask", "allow-confirm", "allow-message", "allow-save", "allow-open"});

// "allow-default-urls" is not a command permission, so build_permission_catalogue adds it by hand
// instead of through manifest_of.
const plugin_source opener_plugin =
    source_of("opener",
              "This permission set allows opening `mailto:`, `tel:`, `https://` and `http://` urls using "
              "their default application\nas well as reveal file in directories using default file "
              "explorer",
              zs::opener_plugin_commands(), {"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"});

const plugin_source os_plugin =
    source_of("os",
              "This permission set configures which\noperating system information are available\nto "
              "gather from the frontend.\n\n#### Granted Permissions\n\nAll information except the host "
              "name are available.\n\n",
              zs::os_plugin_commands(),
              {"allow-arch", "allow-exe-extension", "allow-family", "allow-locale", "allow-os-type", "allow-platform",
               "allow-version"});

// A template, so the string_view list of core members and the std::string member lists both
// convert to the set's strings.
template <class Members>
permission_set default_set(std::string_view description, const Members& members) {
  return {"default", std::string(description), std::vector<std::string>(members.begin(), members.end())};
}

// Every command gives one permission that allows it and one that refuses it.
void add_command_permissions(ordered_map<permission>& permissions, std::string_view command) {
  // For "emit_to" this makes "allow-emit-to", allowing "emit_to", and "deny-emit-to", refusing it,
  // each without a scope.
  permission allow;
  allow.identifier = "allow-" + hyphenated(command);
  allow.description = "Enables the " + std::string(command) + " command without any pre-configured scope.";
  allow.commands_allowed = {std::string(command)};
  permission deny;
  deny.identifier = "deny-" + hyphenated(command);
  deny.description = "Denies the " + std::string(command) + " command without any pre-configured scope.";
  deny.commands_denied = {std::string(command)};
  permissions.emplace(allow.identifier, allow);
  permissions.emplace(deny.identifier, deny);
}

// The manifest gets no scope schema and no permissions beyond those of its commands.
plugin_manifest manifest_of(const plugin_source& source) {
  plugin_manifest manifest;
  manifest.default_set = default_set(source.default_description, source.default_members);
  for (std::string_view command : source.commands) add_command_permissions(manifest.permissions, command);
  return manifest;
}

// One object {"url": pattern} for each of mailto, tel, http and https, in that order; it is the
// same URL list that the opener's default description names.
std::vector<nlohmann::json> default_url_scope() {
  std::vector<nlohmann::json> entries;
  for (const char* url : {"mailto:*", "tel:*", "http://*", "https://*"})
    entries.push_back(nlohmann::json::object({{"url", url}}));
  return entries;
}

permission default_urls_permission() {
  permission p;
  p.identifier = "allow-default-urls";
  p.description =
      "This enables opening `mailto:`, `tel:`, `https://` and `http://` urls using their "
      "default application.";
  p.scope_allowed = default_url_scope();
  return p;
}

// JSON Schema (draft 7) of one entry of the opener's scope: an address or a
// path, each optionally tied to an application.
nlohmann::json opener_scope_schema() {
  using json = nlohmann::json;
  // The reference sits inside allOf, so that each copy can carry its own description next to it.
  const json application_ref = {{"allOf", json::array({{{"$ref", "#/definitions/Application"}}})}};
  auto entry = [&](const char* key, const char* app_description, const char* key_description) {
    json app = application_ref;
    app["description"] = app_description;
    return json{{"properties", {{"app", app}, {key, {{"description", key_description}, {"type", "string"}}}}},
                {"required", json::array({key})},
                {"type", "object"}};
  };
  const char* url_description =
      "A URL that can be opened by the webview when using the Opener APIs.\n\n"
      "Wildcards can be used following the UNIX glob pattern.\n\n"
      "Examples:\n\n"
      "- \"https://*\" : allows every https address\n\n"
      "- \"https://zolvi.example/*\" : allows every address on the host zolvi.example\n\n"
      "- \"mailto:*\" : allows writing an e-mail to any address";
  const char* path_description =
      "A path that can be opened by the webview when using the Opener APIs.\n\n"
      "The pattern can start with a variable that resolves to a system base directory. The "
      "variables are: `$AUDIO`, `$CACHE`, `$CONFIG`, `$DATA`, `$LOCALDATA`, `$DESKTOP`, "
      "`$DOCUMENT`, `$DOWNLOAD`, `$EXE`, `$FONT`, `$HOME`, `$PICTURE`, `$PUBLIC`, `$RUNTIME`, "
      "`$TEMPLATE`, `$VIDEO`, `$RESOURCE`, `$APP`, `$LOG`, `$TEMP`, `$APPCONFIG`, `$APPDATA`, "
      "`$APPLOCALDATA`, `$APPCACHE`, `$APPLOG`.";
  // An entry is either an object with a required "url" or one with a required "path", and in both
  // "app" is optional and may be null, a boolean or a string.
  return json{
      {"$schema", "http://json-schema.org/draft-07/schema#"},
      {"anyOf",
       json::array({entry("url", "An application to open this url with, for example: firefox.", url_description),
                    entry("path", "An application to open this path with, for example: xdg-open.", path_description)})},
      {"definitions",
       {{"Application",
         {{"anyOf", json::array({{{"description", "Open in default application."}, {"type", "null"}},
                                 {{"description", "If true, allow open with any application."}, {"type", "boolean"}},
                                 {{"description", "Allow specific application to open with."}, {"type", "string"}}})},
          {"description", "Opener scope application."}}}}},
      {"description", "Opener scope entry."},
      {"title", "OpenerScopeEntry"},
  };
}

std::string core_default_description() {
  std::string text = "Default core plugins set which includes:\n";
  // Each member goes on its own line, for example "- 'core:path:default'" followed by a newline.
  for (std::string_view member : core_members) text += "- '" + std::string(member) + "'\n";
  return text;
}

}  // namespace

zs::permission_catalogue build_permission_catalogue() {
  permission_catalogue catalogue;

  plugin_manifest core;
  // "core" publishes no permissions of its own; its default set only names the default sets of the
  // other core plug-ins.
  core.default_set = default_set(core_default_description(), core_members);
  catalogue.emplace("core", std::move(core));

  // Dialog and os differ from the core plug-ins only in their descriptions, so manifest_of builds
  // them the same way.
  for (const plugin_source& source : core_plugins) catalogue.emplace(source.key, manifest_of(source));
  catalogue.emplace(dialog_plugin.key, manifest_of(dialog_plugin));

  plugin_manifest opener;
  opener.default_set = default_set(opener_plugin.default_description, opener_plugin.default_members);
  // Inserted before the command permissions, so it comes first among the opener's permissions.
  opener.permissions.emplace("allow-default-urls", default_urls_permission());
  for (std::string_view command : opener_plugin.commands) add_command_permissions(opener.permissions, command);
  // Only the opener's manifest carries a scope schema, which describes the entries that its URL
  // scope and other scopes may hold.
  opener.scope_schema = opener_scope_schema();
  catalogue.emplace(opener_plugin.key, std::move(opener));

  catalogue.emplace(os_plugin.key, manifest_of(os_plugin));
  return catalogue;
}

}  // namespace zolvi
