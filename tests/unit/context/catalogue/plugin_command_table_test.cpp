// A plug-in's command table is the one place its commands are declared; a
// slip in it (a name twice, a command dropped) would change what the
// catalogue publishes without any other edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "context/catalogue/permission_catalogue.hpp"
#include "window_shell/plugins/app/app_plugin.hpp"
#include "window_shell/plugins/dialog/dialog_plugin.hpp"
#include "window_shell/plugins/event/event_plugin.hpp"
#include "window_shell/plugins/opener/opener_plugin.hpp"
#include "window_shell/plugins/os/os_plugin.hpp"
#include "window_shell/plugins/path/path_plugin.hpp"
#include "window_shell/plugins/webview/webview_plugin.hpp"
#include "window_shell/plugins/window/window_plugin.hpp"

namespace {

// Pairs a catalogue key with the plug-in's command table and any permissions published beyond one
// allow-/deny- pair per command.
struct table_case {
  std::string_view key;
  std::span<const zs::plugin_command> table;
  std::vector<std::string> extra_permissions;  // published beside the commands' own
};

// Only these eight plug-ins have their command tables checked here.
std::vector<table_case> cases() {
  return {
      {"dialog", zs::dialog_plugin_commands(), {}},
      {"opener", zs::opener_plugin_commands(), {"allow-default-urls"}},
      {"os", zs::os_plugin_commands(), {}},
      {"core:window", zs::window_plugin_commands(), {}},
      {"core:webview", zs::webview_plugin_commands(), {}},
      {"core:event", zs::event_plugin_commands(), {}},
      {"core:app", zs::app_plugin_commands(), {}},
      {"core:path", zs::path_plugin_commands(), {}},
  };
}

// Turns underscores into hyphens to match permission keys, e.g. set_size becomes set-size.
std::string hyphenated(std::string_view command) {
  std::string text(command);
  std::replace(text.begin(), text.end(), '_', '-');
  return text;
}

TEST(plugin_command_table, names_unique) {
  for (const auto& c : cases()) {
    SCOPED_TRACE(std::string(c.key));
    std::set<std::string_view> names;
    // insert().second is false for a name already seen, which flags the repeat.
    for (const auto& command : c.table) EXPECT_TRUE(names.insert(command.name).second) << command.name;
  }
}

TEST(plugin_command_table, catalogue_publishes_exactly_the_table) {
  const auto catalogue = zolvi::build_permission_catalogue();
  for (const auto& c : cases()) {
    SCOPED_TRACE(std::string(c.key));
    const auto* manifest = zs::find_plugin(catalogue, c.key);
    ASSERT_NE(manifest, nullptr);
    // Comparing sets ignores order but fails on a missing identifier as well as an extra one.
    std::set<std::string> expected(c.extra_permissions.begin(), c.extra_permissions.end());
    for (const auto& command : c.table) {
      expected.insert("allow-" + hyphenated(command.name));
      expected.insert("deny-" + hyphenated(command.name));
    }
    std::set<std::string> published;
    for (const auto& [identifier, permission] : manifest->permissions) published.insert(identifier);
    EXPECT_EQ(published, expected);

    // The default set names only what the plug-in publishes, and only allows.
    ASSERT_TRUE(manifest->default_set.has_value());
    for (const std::string& member : manifest->default_set->members) {
      EXPECT_TRUE(published.count(member)) << member;
      // rfind with position 0 is a starts-with test.
      EXPECT_EQ(member.rfind("allow-", 0), 0u) << member;
    }
  }
}

}  // namespace
