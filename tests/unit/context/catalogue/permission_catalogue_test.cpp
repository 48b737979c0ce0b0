/*
 * Checks the permission catalogue that build_permission_catalogue assembles: which plug-ins it
 * holds and in what order, how many permissions and default-set members each has, and how
 * allow-/deny- keys and descriptions are spelt. It also checks how "plugin:identifier" references
 * split and how default sets resolve down to command keys, plus the exact default-set texts and
 * orders and the opener scope schema. Every test reads one shared catalogue through catalogue(),
 * reaches plug-ins through plugin(), and uses find_plugin, find_permission and
 * find_permission_set, each of which yields null when nothing matches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "context/catalogue/permission_catalogue.hpp"

namespace {

using zs::permission_catalogue;

// A function-local static is built once on first use and shared read-only by every test in the
// process.
const permission_catalogue& catalogue() {
  static const permission_catalogue built = zolvi::build_permission_catalogue();
  return built;
}

// Throws rather than returning null, so an absent plug-in fails the test with its key named
// instead of dereferencing null.
const zs::plugin_manifest& plugin(std::string_view key) {
  const auto* found = zs::find_plugin(catalogue(), key);
  if (!found) throw std::runtime_error("no plug-in " + std::string(key));
  return *found;
}

// Returns the keys in the map's own iteration order, which the key-order tests rely on.
std::vector<std::string> keys_of(const zs::ordered_map<zs::permission>& map) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  return keys;
}

TEST(catalogue, plugins_in_key_order) {
  std::vector<std::string> keys;
  // Plug-ins iterate in key order, so "core" comes before "core:app" because a prefix sorts first.
  for (const auto& [key, manifest] : catalogue()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"core", "core:app", "core:event", "core:image", "core:menu", "core:path",
                                            "core:resources", "core:tray", "core:webview", "core:window", "dialog",
                                            "opener", "os"}));
}

TEST(catalogue, counts_per_plugin) {
  struct row {
    const char* key;
    std::size_t permissions, default_members;
  };
  // "core" has no permissions of its own; its nine default members are the other core plug-ins'
  // default sets (listed at 414).
  const row rows[] = {{"core", 0, 9},
                      {"core:app", 14, 3},
                      {"core:event", 8, 4},
                      {"core:image", 10, 5},
                      {"core:menu", 44, 22},
                      {"core:path", 16, 8},
                      {"core:resources", 2, 1},
                      {"core:tray", 22, 11},
                      {"core:webview", 34, 4},
                      {"core:window", 146, 25},
                      {"dialog", 10, 5},
                      {"opener", 7, 3},
                      {"os", 16, 7}};
  std::size_t permissions = 0, members = 0;
  for (const row& r : rows) {
    const auto& m = plugin(r.key);
    EXPECT_EQ(m.permissions.size(), r.permissions) << r.key;
    ASSERT_TRUE(m.default_set) << r.key;
    EXPECT_EQ(m.default_set->identifier, "default");
    EXPECT_EQ(m.default_set->members.size(), r.default_members) << r.key;
    EXPECT_TRUE(m.named_sets.empty()) << r.key;
    // Only opener carries a scope schema.
    EXPECT_EQ(m.scope_schema.has_value(), std::string_view(r.key) == "opener") << r.key;
    permissions += m.permissions.size();
    members += m.default_set->members.size();
  }
  // 329 = 0+14+8+10+44+16+2+22+34+146+10+7+16, and 107 = 9+3+4+5+22+8+1+11+4+25+5+3+7.
  EXPECT_EQ(permissions, 329u);
  EXPECT_EQ(members, 107u);
}

// Every permission but one follows the rule: allow-/deny- + the command with
// hyphens, one command allowed or refused, a description naming the command
// as it is spelt.
TEST(catalogue, permissions_follow_the_rule) {
  std::size_t ruled = 0;
  for (const auto& [plugin_key, manifest] : catalogue()) {
    for (const auto& [key, p] : manifest.permissions) {
      EXPECT_EQ(key, p.identifier);
      ASSERT_TRUE(p.description);
      // No permission in the catalogue uses denied scope, target platforms or a version.
      EXPECT_FALSE(p.scope_denied || p.target_platforms || p.version) << key;
      // allow-default-urls allows no command and carries a URL scope instead (checked at 495), so
      // the naming rule cannot apply to it.
      if (key == "allow-default-urls") continue;
      const bool allow = key.starts_with("allow-");
      const auto& commands = allow ? p.commands_allowed : p.commands_denied;
      ASSERT_EQ(commands.size(), 1u) << key;
      EXPECT_TRUE((allow ? p.commands_denied : p.commands_allowed).empty()) << key;
      EXPECT_FALSE(p.scope_allowed) << key;
      std::string expected_key = (allow ? "allow-" : "deny-") + commands[0];
      // Only the key is hyphenated: a command set_size gives allow-set-size, while the description
      // keeps set_size.
      std::replace(expected_key.begin(), expected_key.end(), '_', '-');
      EXPECT_EQ(key, expected_key);
      EXPECT_EQ(*p.description,
                (allow ? "Enables the " : "Denies the ") + commands[0] + " command without any pre-configured scope.");
      ++ruled;
    }
  }
  // 328 is the 329 permissions less allow-default-urls.
  EXPECT_EQ(ruled, 328u);
}

TEST(catalogue, key_order_edge_cases) {
  const auto window = keys_of(plugin("core:window").permissions);
  EXPECT_EQ(window.front(), "allow-available-monitors");
  EXPECT_EQ(window.back(), "deny-unminimize");
  auto at = std::find(window.begin(), window.end(), "allow-set-size");
  ASSERT_NE(at, window.end());
  // A key that is a prefix of another sorts directly before it.
  EXPECT_EQ(*(at + 1), "allow-set-size-constraints");
  // Every allow- comes before every deny-.
  auto first_deny = std::find_if(window.begin(), window.end(), [](auto& k) { return k.starts_with("deny-"); });
  // core:window's 146 permissions split into 73 allow- keys followed by 73 deny- keys.
  EXPECT_EQ(first_deny - window.begin(), 73);

  const auto opener = keys_of(plugin("opener").permissions);
  // "allow-default-urls" sorts first because 'd' comes before 'o'.
  EXPECT_EQ(opener.front(), "allow-default-urls");

  const auto app = keys_of(plugin("core:app").permissions);
  auto name = std::find(app.begin(), app.end(), "allow-set-app-theme");
  ASSERT_NE(name, app.end());
  // Plain character order puts set-app-theme, shell-version and version next to each other.
  EXPECT_EQ(*(name + 1), "allow-shell-version");
  EXPECT_EQ(*(name + 2), "allow-version");
}

TEST(catalogue, framework_version_key_sorts_between_name_and_version) {
  // command_key_for builds "plugin:app|" plus the command name (see 524), so this checks that the
  // framework command's name sorts between name and version.
  const std::string key = zs::command_key_for("core:app", zs::framework_version_command);
  EXPECT_LT(std::string("plugin:app|name"), key);
  EXPECT_LT(key, std::string("plugin:app|version"));
  EXPECT_EQ(plugin("core:app").default_set->members[2], "allow-shell-version");
}

TEST(catalogue, underscores_stay_in_descriptions) {
  // The key is hyphenated, but the description and the allowed command keep their underscores.
  const auto* p = zs::find_permission(catalogue(), "core:menu", "allow-set-as-windows-menu-for-nsapp");
  ASSERT_TRUE(p);
  EXPECT_EQ(*p->description, "Enables the set_as_windows_menu_for_nsapp command without any pre-configured scope.");
  EXPECT_EQ(p->commands_allowed, std::vector<std::string>{"set_as_windows_menu_for_nsapp"});
  EXPECT_TRUE(zs::find_permission(catalogue(), "core:menu", "deny-set-as-windows-menu-for-nsapp"));
}

TEST(catalogue, lookups) {
  // "core" has no permission of its own, allow-close is a permission of core:window rather than a
  // set, and fs is not in the catalogue, so each lookup yields null.
  EXPECT_FALSE(zs::find_permission(catalogue(), "core", "allow-close"));
  EXPECT_FALSE(zs::find_permission_set(catalogue(), "core:window", "allow-close"));
  EXPECT_FALSE(zs::find_plugin(catalogue(), "fs"));
  EXPECT_TRUE(zs::find_permission(catalogue(), "os", "allow-hostname"));
  EXPECT_TRUE(zs::find_permission(catalogue(), "opener", "allow-open-path"));
  EXPECT_TRUE(zs::find_permission(catalogue(), "core:window", "allow-close"));
}

// Splits at the last colon: "core:resources:default" gives plug-in "core:resources" and identifier
// "default"; with no colon, the own plug-in is used.
TEST(catalogue, reference_splits_at_the_last_colon) {
  struct row {
    const char* reference;
    const char* own;
    zs::permission_reference want;
  };
  const row rows[] = {
      {"core:resources:default", "core", {"core:resources", "default"}},
      {"core:path:default", "core", {"core:path", "default"}},
      {"allow-close", "core:window", {"core:window", "allow-close"}},
      {"opener:allow-open-url", "core", {"opener", "allow-open-url"}},
  };
  for (const row& r : rows) EXPECT_EQ(zs::split_permission_reference(r.reference, r.own), r.want) << r.reference;

  const auto ref = zs::split_permission_reference("core:resources:default", "core");
  // The split reference reaches core:resources' default set, whose sole member is allow-close.
  const auto* set = zs::find_permission_set(catalogue(), ref.plugin, ref.identifier);
  ASSERT_TRUE(set);
  EXPECT_EQ(set->members, std::vector<std::string>{"allow-close"});
}

// Following the sets' references reaches only allow permissions, each
// allowing one command, none twice: 83 from "core", 97 with the other three.
TEST(catalogue, default_sets_resolve_to_distinct_allowed_commands) {
  std::set<std::string> keys;
  std::size_t from_core = 0;
  // Recursive lambda that passes itself as self; members resolve relative to the set's own
  // plug-in, and a nested set recurses under the referenced plug-in. A fatal ASSERT inside it
  // returns only from the lambda, and a false insert().second marks a command granted twice.
  auto grant = [&](std::string_view plugin_key, const zs::permission_set& set, auto& self) -> void {
    for (const auto& member : set.members) {
      const auto ref = zs::split_permission_reference(member, plugin_key);
      if (const auto* nested = zs::find_permission_set(catalogue(), ref.plugin, ref.identifier)) {
        self(ref.plugin, *nested, self);
        continue;
      }
      const auto* p = zs::find_permission(catalogue(), ref.plugin, ref.identifier);
      ASSERT_TRUE(p) << member;
      EXPECT_TRUE(p->identifier.starts_with("allow-")) << member;
      for (const auto& c : p->commands_allowed)
        EXPECT_TRUE(keys.insert(zs::command_key_for(ref.plugin, c)).second) << c;
    }
  };
  // core's nine nested defaults give 3+4+5+22+8+1+11+4+25 = 83 commands.
  grant("core", *plugin("core").default_set, grant);
  from_core = keys.size();
  // Adding dialog (5), opener (2, since allow-default-urls grants no command) and os (7) brings
  // the total to 83 + 14 = 97.
  for (const char* key : {"dialog", "opener", "os"}) grant(key, *plugin(key).default_set, grant);
  EXPECT_EQ(from_core, 83u);
  EXPECT_EQ(keys.size(), 97u);
  // The set is sorted, so these are the lowest and highest command keys reached.
  EXPECT_EQ(*keys.begin(), "plugin:app|name");
  EXPECT_EQ(*keys.rbegin(), "plugin:window|title");
  EXPECT_TRUE(keys.count("plugin:webview|internal_toggle_devtools"));
  EXPECT_TRUE(keys.count("plugin:dialog|ask"));
  // hostname and open_path are published but left out of the default sets.
  EXPECT_FALSE(keys.count("plugin:os|hostname"));
  EXPECT_FALSE(keys.count("plugin:opener|open_path"));
}

TEST(catalogue, default_set_texts) {
  // Descriptions are stored verbatim, including their line breaks.
  EXPECT_EQ(plugin("core").default_set->description,
            "Default core plugins set which includes:\n- 'core:path:default'\n"
            "- 'core:event:default'\n- 'core:window:default'\n- 'core:webview:default'\n"
            "- 'core:app:default'\n- 'core:image:default'\n- 'core:resources:default'\n"
            "- 'core:menu:default'\n- 'core:tray:default'\n");
  EXPECT_EQ(plugin("core:tray").default_set->description, "Default permissions for the plugin.");
  EXPECT_EQ(plugin("os").default_set->description,
            "This permission set configures which\noperating system information are available\n"
            "to gather from the frontend.\n\n#### Granted Permissions\n\n"
            "All information except the host name are available.\n\n");
  EXPECT_EQ(plugin("dialog").default_set->members,
            (std::vector<std::string>{"allow-ask", "allow-confirm", "allow-message", "allow-save", "allow-open"}));
  // Members keep their set's own order, so allow-version comes first even though key order would
  // put it last.
  EXPECT_EQ(plugin("core:app").default_set->members[0], "allow-version");
}

// Every default set, member by member, in the order the set lists them (not
// the key order): written here from the published sets, not from the tables
// the catalogue is built from, so two members that trade places fail.
TEST(catalogue, default_sets_list_their_members_in_their_own_order) {
  using list = std::vector<std::string>;
  const std::pair<const char*, list> sets[] = {
      {"core",
       {"core:path:default", "core:event:default", "core:window:default", "core:webview:default", "core:app:default",
        "core:image:default", "core:resources:default", "core:menu:default", "core:tray:default"}},
      {"core:app", {"allow-version", "allow-name", "allow-shell-version"}},
      {"core:event", {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}},
      {"core:image", {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size"}},
      {"core:menu",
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
      {"core:path",
       {"allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join", "allow-dirname", "allow-extname",
        "allow-basename", "allow-is-absolute"}},
      {"core:resources", {"allow-close"}},
      {"core:tray",
       {"allow-new", "allow-get-by-id", "allow-remove-by-id", "allow-set-icon", "allow-set-menu", "allow-set-tooltip",
        "allow-set-title", "allow-set-visible", "allow-set-temp-dir-path", "allow-set-icon-as-template",
        "allow-set-show-menu-on-left-click"}},
      {"core:webview",
       {"allow-get-all-webviews", "allow-webview-position", "allow-webview-size", "allow-internal-toggle-devtools"}},
      {"core:window",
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
        "allow-internal-toggle-maximize"}},
      {"dialog", {"allow-ask", "allow-confirm", "allow-message", "allow-save", "allow-open"}},
      {"opener", {"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"}},
      {"os",
       {"allow-arch", "allow-exe-extension", "allow-family", "allow-locale", "allow-os-type", "allow-platform",
        "allow-version"}},
  };
  std::size_t seen = 0;
  for (const auto& [key, members] : sets) {
    ASSERT_TRUE(plugin(key).default_set) << key;
    EXPECT_EQ(plugin(key).default_set->members, members) << key;
    ++seen;
  }
  // Every one of the catalogue's 13 plug-ins must have a row above.
  EXPECT_EQ(seen, catalogue().size());
}

TEST(catalogue, opener_default_urls_and_schema) {
  const auto* p = zs::find_permission(catalogue(), "opener", "allow-default-urls");
  ASSERT_TRUE(p);
  // This permission allows and denies no command; it grants only the four URL patterns below.
  EXPECT_TRUE(p->commands_allowed.empty());
  EXPECT_TRUE(p->commands_denied.empty());
  ASSERT_TRUE(p->scope_allowed);
  const std::vector<nlohmann::json> want = {
      {{"url", "mailto:*"}}, {{"url", "tel:*"}}, {{"url", "http://*"}}, {{"url", "https://*"}}};
  EXPECT_EQ(*p->scope_allowed, want);

  const nlohmann::json& schema = *plugin("opener").scope_schema;
  std::vector<std::string> top;
  for (auto& [key, value] : schema.items()) top.push_back(key);
  // nlohmann::json's default object type keeps keys sorted, so this is the alphabetical list of
  // the top-level keys.
  EXPECT_EQ(top, (std::vector<std::string>{"$schema", "anyOf", "definitions", "description", "title"}));
  EXPECT_EQ(schema["title"], "OpenerScopeEntry");
  EXPECT_EQ(schema["anyOf"][0]["required"], nlohmann::json::array({"url"}));
  EXPECT_EQ(schema["anyOf"][1]["required"], nlohmann::json::array({"path"}));
  EXPECT_EQ(schema["anyOf"][0]["properties"]["app"]["allOf"][0]["$ref"], "#/definitions/Application");
  const std::string url_text = schema["anyOf"][0]["properties"]["url"]["description"];
  EXPECT_TRUE(
      url_text.starts_with("A URL that can be opened by the webview when using the Opener APIs.\n\n"
                           "Wildcards can be used following the UNIX glob pattern.\n\nExamples:"));
  EXPECT_EQ(schema["definitions"]["Application"]["anyOf"].size(), 3u);
  EXPECT_EQ(schema["definitions"]["Application"]["anyOf"][1]["type"], "boolean");
  // Each default-url entry is a URL entry of the schema with "url" alone.
  for (const auto& entry : want) EXPECT_EQ(entry.size(), 1u);
}

TEST(catalogue, command_keys) {
  // The "core:" prefix is dropped: "core:window" becomes "plugin:window|", while "dialog" stays as
  // it is.
  EXPECT_EQ(zs::command_key_for("core:window", "close"), "plugin:window|close");
  EXPECT_EQ(zs::command_key_for("dialog", "ask"), "plugin:dialog|ask");
}

}  // namespace
