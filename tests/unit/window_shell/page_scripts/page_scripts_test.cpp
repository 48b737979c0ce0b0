#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "context/catalogue/permission_catalogue.hpp"
#include "window_shell/page_scripts/library_page_scripts.hpp"
#include "zs/page_scripts.hpp"

namespace ps = zs::page_scripts;

TEST(page_script_fill, replaces_every_occurrence_of_each_slot) {
  auto filled = ps::fill("f(__ZOLVI_WINDOW_LABEL__, __ZOLVI_WEBVIEW_LABEL__, __ZOLVI_WINDOW_LABEL__)",
                         {{ps::window_label_slot, "\"main\""}, {ps::webview_label_slot, "\"view\""}});
  ASSERT_TRUE(filled.ok()) << filled.failure().text;
  EXPECT_EQ(*filled, R"(f("main", "view", "main"))");
}

TEST(page_script_fill, a_value_that_spells_a_slot_is_not_filled_again) {
  // Labels may hold letters, digits and "_", so a label can spell a slot name.
  auto filled = ps::fill("(__ZOLVI_WINDOW_LABEL__, __ZOLVI_WEBVIEW_LABEL__)",
                         {{ps::window_label_slot, "\"__ZOLVI_WEBVIEW_LABEL__\""}, {ps::webview_label_slot, "\"w\""}});
  ASSERT_TRUE(filled.ok()) << filled.failure().text;
  EXPECT_EQ(*filled, R"(("__ZOLVI_WEBVIEW_LABEL__", "w"))");
}

TEST(page_script_fill, refuses_missing_and_unfilled_slots) {
  struct row {
    std::string_view script;
    std::string_view slot;
    std::string expected;
  };
  const row rows[] = {
      {"f(1)", ps::page_call_key_slot, "page script has no slot __ZOLVI_PAGE_CALL_KEY__"},
      {"f(__ZOLVI_OS_VALUES__, __ZOLVI_PAGE_CALL_KEY__)", ps::page_call_key_slot,
       "page script slot __ZOLVI_OS_VALUES__ is not filled"},
  };
  for (const row& r : rows) {
    auto filled = ps::fill(r.script, {{r.slot, "\"k\""}});
    ASSERT_FALSE(filled.ok()) << r.script;
    EXPECT_EQ(filled.failure().text, r.expected);
  }
}

TEST(page_scripts, each_start_up_script_carries_exactly_its_slots) {
  struct row {
    std::string_view name;
    std::string_view script;
    std::initializer_list<std::string_view> slots;
  };
  const row rows[] = {
      {"marker_and_bridge", ps::marker_and_bridge, {}},
      {"transport", ps::transport, {}},
      {"transport_world", ps::transport_world, {ps::page_call_key_slot, ps::message_handler_slot}},
      {"page_labels", ps::page_labels, {ps::window_label_slot, ps::webview_label_slot}},
      {"freeze_prototype", ps::freeze_prototype, {}},
      {"core_bridge", ps::core_bridge, {ps::protocol_form_slot}},
      {"page_api", ps::page_api, {}},
      {"path_startup", ps::path_startup, {ps::path_values_slot}},
      {"os_startup", ps::os_startup, {ps::os_values_slot}},
      {"dialog_startup", ps::dialog_startup, {}},
      {"opener_startup", ps::opener_startup, {}},
      {"dialog_page_script", ps::dialog_page_script, {}},
      {"opener_page_script", ps::opener_page_script, {}},
      {"os_page_script", ps::os_page_script, {}},
  };
  for (const row& r : rows) {
    EXPECT_GT(r.script.size(), 100u) << r.name;
    for (std::string_view slot : ps::all_slots) {
      bool wanted = std::find(r.slots.begin(), r.slots.end(), slot) != r.slots.end();
      EXPECT_EQ(r.script.find(slot) != std::string_view::npos, wanted) << r.name << " / " << slot;
    }
  }
}

// The context hands these to every page after the plug-ins' start-up scripts,
// derived from the list of page scripts; a reordered or dropped entry there
// would change what every page runs.
TEST(page_scripts, plugin_page_scripts_are_the_plugins_own_texts_in_injection_order) {
  const auto scripts = ps::plugin_page_scripts();
  const std::string_view expected[] = {ps::dialog_page_script, ps::opener_page_script, ps::os_page_script};
  ASSERT_EQ(scripts.size(), std::size(expected));
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    EXPECT_EQ(scripts[i].data(), expected[i].data()) << i;  // the embedded text itself, not a copy
    EXPECT_EQ(scripts[i].size(), expected[i].size()) << i;
  }
}

TEST(library_source, fills_the_key_and_labels_as_json_texts) {
  const auto source = ps::library_source();
  const auto world = source->shell_world("a\"b", "post\"here");
  ASSERT_EQ(world.size(), 1u);
  const std::string transport = world.front();
  EXPECT_NE(transport.find(R"(("a\"b", "post\"here"))"), std::string::npos) << transport;
  const std::string labels = source->labels("main", "view-1");
  EXPECT_NE(labels.find(R"(("main", "view-1"))"), std::string::npos) << labels;
  for (std::string_view slot : ps::all_slots) {
    EXPECT_EQ(transport.find(slot), std::string::npos);
    EXPECT_EQ(labels.find(slot), std::string::npos);
  }
}

TEST(library_source, core_scripts_follow_the_two_flags) {
  const auto source = ps::library_source();
  using list = std::vector<std::string>;
  const auto filled = ps::fill(ps::core_bridge, {{ps::protocol_form_slot, R"("own_scheme")"}});
  ASSERT_TRUE(filled.ok()) << filled.failure().text;
  const std::string bridge = *filled, api(ps::page_api), freeze(ps::freeze_prototype);
  const std::string_view origin = "zolvi://localhost";
  EXPECT_EQ(source->core(false, false, origin), (list{bridge}));
  EXPECT_EQ(source->core(false, true, origin), (list{bridge, api}));
  EXPECT_EQ(source->core(true, true, origin), (list{freeze, bridge, api}));
  EXPECT_EQ(source->marker(), std::string(ps::marker_and_bridge));
}

// The page turns a path into an address of the shell's own protocols in the
// form that the backend's origin implies; the host tells it which when it
// fills the core bridge in.
TEST(library_source, core_bridge_carries_the_protocol_form_of_the_origin) {
  struct row {
    std::string_view origin;
    std::string_view form;
  };
  const row rows[] = {
      {"zolvi://localhost", "own_scheme"},        // WebKitGTK: each protocol a scheme of its own
      {"http://zolvi.localhost", "http"},         // WebView2
      {"https://zolvi.localhost", "https"},       // WebView2, https form
      {"httpx://zolvi.localhost", "own_scheme"},  // only the two web schemes take the host form
  };
  const auto source = ps::library_source();
  for (const row& r : rows) {
    EXPECT_EQ(ps::protocol_form_for_origin(r.origin), r.form) << r.origin;
    const auto scripts = source->core(false, false, r.origin);
    ASSERT_EQ(scripts.size(), 1u) << r.origin;
    const std::string& bridge = scripts[0];
    const std::string call = "(window, \"" + std::string(r.form) + "\")";
    EXPECT_NE(bridge.find(call), std::string::npos) << r.origin;
    for (std::string_view slot : ps::all_slots) EXPECT_EQ(bridge.find(slot), std::string::npos) << r.origin << slot;
  }
}

// A command stands in a script as a text of its own ("name") or at the end of
// a full command key ("plugin:event|name"), in either kind of quotes.
namespace {
bool names_command(std::string_view script, const std::string& command) {
  for (char quote : {'"', '\''})
    for (char before : {quote, '|'})
      if (script.find(before + command + quote) != std::string_view::npos) return true;
  return false;
}
}  // namespace

// The page API sends each command of the core plug-ins under its own name, so
// every name the catalogue gives them (the framework-version command's among
// them) must stand in the page API's script.
TEST(page_api_script, names_every_command_of_the_core_plugins) {
  const std::string_view script = ps::page_api;
  std::vector<std::string> missing;
  for (const auto& [plugin, manifest] : zolvi::build_permission_catalogue()) {
    if (!plugin.starts_with("core:")) continue;
    for (const auto& [identifier, permission] : manifest.permissions)
      for (const auto& command : permission.commands_allowed)
        if (!names_command(script, command)) missing.push_back(plugin + " " + command);
  }
  EXPECT_EQ(missing, std::vector<std::string>{});
  EXPECT_NE(script.find(std::string(zs::framework_version_command)), std::string_view::npos);
}
