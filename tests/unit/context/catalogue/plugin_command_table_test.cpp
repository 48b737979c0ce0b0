// A plug-in's command table is the one place its commands are declared; a
// slip in it (a name twice, two commands at one place of the default set, a
// gap) would change what the catalogue publishes without any other edit.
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

struct table_case {
  std::string_view key;
  std::span<const zs::plugin_command> table;
  std::vector<std::string> extra_permissions;  // published beside the commands' own
};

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

std::string hyphenated(std::string_view command) {
  std::string text(command);
  std::replace(text.begin(), text.end(), '_', '-');
  return text;
}

TEST(plugin_command_table, names_unique_and_default_positions_without_gaps) {
  for (const auto& c : cases()) {
    SCOPED_TRACE(std::string(c.key));
    std::set<std::string_view> names;
    std::vector<int> positions;
    for (const auto& command : c.table) {
      EXPECT_TRUE(names.insert(command.name).second) << command.name;
      if (command.default_position != 0) positions.push_back(command.default_position);
    }
    std::sort(positions.begin(), positions.end());
    for (std::size_t i = 0; i < positions.size(); ++i) EXPECT_EQ(positions[i], static_cast<int>(i) + 1);
  }
}

TEST(plugin_command_table, catalogue_publishes_exactly_the_table) {
  const auto catalogue = zolvi::build_permission_catalogue();
  for (const auto& c : cases()) {
    SCOPED_TRACE(std::string(c.key));
    const auto* manifest = zs::find_plugin(catalogue, c.key);
    ASSERT_NE(manifest, nullptr);
    std::set<std::string> expected(c.extra_permissions.begin(), c.extra_permissions.end());
    std::vector<const zs::plugin_command*> members;
    for (const auto& command : c.table) {
      expected.insert("allow-" + hyphenated(command.name));
      expected.insert("deny-" + hyphenated(command.name));
      if (command.default_position != 0) members.push_back(&command);
    }
    std::set<std::string> published;
    for (const auto& [identifier, permission] : manifest->permissions) published.insert(identifier);
    EXPECT_EQ(published, expected);

    std::sort(members.begin(), members.end(),
              [](const auto* a, const auto* b) { return a->default_position < b->default_position; });
    ASSERT_TRUE(manifest->default_set.has_value());
    const auto& listed = manifest->default_set->members;
    ASSERT_GE(listed.size(), members.size());
    for (std::size_t i = 0; i < members.size(); ++i) EXPECT_EQ(listed[i], "allow-" + hyphenated(members[i]->name));
  }
}

}  // namespace
