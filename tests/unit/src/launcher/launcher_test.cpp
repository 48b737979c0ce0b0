/*
 * Unit-checks the launcher's pieces apart from any window: which addresses is_admitted_address
 * lets through, the exact error text take_string_arg builds for each wrong argument shape, that
 * dispatch_launcher_command turns down every name but its own, and that a close_confirmed flag
 * stays poisoned once an exception leaves a held lock. Each table-driven loop streams the row's
 * input into the failing expectation, so the report names the row that broke.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "src/launcher/close_flag.hpp"
#include "src/launcher/page_commands.hpp"

namespace {

// Upper-case schemes, spaces and non-ASCII text in the path, and mailto and tel are admitted. An
// empty text, a leading space, a single slash after the scheme and every other scheme are refused.
TEST(launcher, admitted_addresses) {
  struct row {
    const char* address;
    bool admitted;
  } rows[] = {
      {"https://zolvi.example/a b/文档", true}, {"HTTPS://ZOLVI.EXAMPLE", true}, {"http://x", true},
      {"mailto:someone@zolvi.example", true},   {"TEL:+861234", true},           {"", false},
      {" https://zolvi.example", false},        {"https:/zolvi.example", false}, {"file:///etc/passwd", false},
      {"ftp://zolvi.example", false},           {"data:text/html,x", false},     {"/usr/bin", false},
      {"javascript:alert(1)", false},
  };
  for (const row& r : rows) EXPECT_EQ(zolvi::is_admitted_address(r.address), r.admitted) << r.address;
}

// A non-object, a key in another case and a missing key all give the missing-key text. A key that
// is present with the wrong JSON type instead names that type, with the value for scalars and only
// "sequence" or "map" for containers.
TEST(launcher, string_arguments_and_their_errors) {
  struct row {
    nlohmann::json arguments;
    const char* expected;  // nullptr: accepted
  } rows[] = {
      {{{"label", "chat"}}, nullptr},
      {{{"label", ""}}, nullptr},
      {nlohmann::json::object(),
       "invalid args `label` for command `open_window`: command open_window missing required key label"},
      {nlohmann::json::array(),
       "invalid args `label` for command `open_window`: command open_window missing required key label"},
      {{{"label", 5}}, "invalid args `label` for command `open_window`: invalid type: integer `5`, expected a string"},
      {{{"label", nullptr}}, "invalid args `label` for command `open_window`: invalid type: null, expected a string"},
      {{{"label", true}},
       "invalid args `label` for command `open_window`: invalid type: boolean `true`, expected a string"},
      {{{"label", {1}}}, "invalid args `label` for command `open_window`: invalid type: sequence, expected a string"},
      {{{"label", false}},
       "invalid args `label` for command `open_window`: invalid type: boolean `false`, expected a string"},
      {{{"label", 1.5}},
       "invalid args `label` for command `open_window`: invalid type: floating point `1.5`, expected a string"},
      {{{"label", {{"label", "chat"}}}},
       "invalid args `label` for command `open_window`: invalid type: map, expected a string"},
      {{{"Label", "chat"}},
       "invalid args `label` for command `open_window`: command open_window missing required key label"},
      {"chat", "invalid args `label` for command `open_window`: command open_window missing required key label"},
  };
  for (const row& r : rows) {
    zs::page_command_request request;
    request.arguments = r.arguments;
    auto taken = zolvi::take_string_arg(request, "label", "open_window");
    // expected is the whole error text, compared exactly, including the backquoted argument and
    // command names.
    if (r.expected) {
      ASSERT_FALSE(taken.ok()) << r.arguments.dump();
      EXPECT_EQ(taken.failure().text, r.expected);
    } else {
      ASSERT_TRUE(taken.ok()) << r.arguments.dump();
      // The empty-label row passes here, so an empty text counts as given, not as missing.
      EXPECT_EQ(*taken, r.arguments["label"].get<std::string>());
    }
  }
  // A request carrying raw bytes instead of JSON arguments gets its own text, naming both the key
  // and the bytes payload.
  zs::page_command_request bytes;
  bytes.raw = std::vector<std::uint8_t>{1, 2};
  auto taken = zolvi::take_string_arg(bytes, "url", "open_default_brower");
  ASSERT_FALSE(taken.ok());
  EXPECT_EQ(taken.failure().text,
            "invalid args `url` for command `open_default_brower`: command open_default_brower expected a value "
            "for key url but the IPC call used a bytes payload");
}

// Each name is a near-miss of a real command: another case, a trailing space, a plural, a plug-in
// command or a corrected spelling. All must come back false, meaning not handled here.
TEST(launcher, names_other_than_the_three_are_not_taken) {
  for (const char* name :
       {"Get_tauri_key", "get_tauri_key ", "open_windows", "Plugin:window|close", "open_default_browser", ""}) {
    zs::page_command_request request;
    request.command_name = name;
    EXPECT_FALSE(zolvi::dispatch_launcher_command(std::move(request))) << name;
  }
}

TEST(launcher, a_failure_inside_the_flag_lock_poisons_it_for_good) {
  zolvi::close_confirmed flag;
  {
    auto held = flag.lock();
    // A plain lock, write and release must leave the flag usable, which the next check confirms.
    held.value() = true;
  }
  EXPECT_FALSE(flag.poisoned());
  // The guard held inside the try is destroyed while the exception unwinds; the test expects that
  // to mark the flag poisoned.
  try {
    auto held = flag.lock();
    throw std::runtime_error("failure while holding the lock");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(flag.poisoned());
  // Checked twice to show that a refused lock does not clear the poisoning.
  EXPECT_THROW(flag.lock(), zolvi::poisoned_lock);
  EXPECT_THROW(flag.lock(), zolvi::poisoned_lock);
}

}  // namespace
