/*
 * Tests the os plugin two ways: as a page would, through the command gate with
 * f.one(f.message(...)), and straight to the plugin with f.direct, which the hostname test shows
 * is not held to the page's ACL. Expected values come from the same glib system facts the plugin
 * serves. The main window's startup scripts are also searched for the table of values. The locale
 * test changes the process environment row by row and clears it at the end.
 */
#include <cstdlib>

#include "tests/support/plugin_fixture.hpp"

using nlohmann::json;
using plugins_test::fixture;
using plugins_test::text_of;

TEST(os_commands, answer_the_values_the_pages_table_holds) {
  fixture f;
  // These facts are read from the machine running the test, so most expected values are not fixed
  // strings; only eol and os_type are pinned below.
  const json values = zs::gtk::make_glib_system_facts()->os_values();
  for (const char* field : {"arch", "exe_extension", "family", "os_type", "platform", "version"}) {
    auto answer = f.one(f.message(std::string("plugin:os|") + field));
    EXPECT_TRUE(answer.ok) << field << ": " << text_of(answer);
    EXPECT_EQ(answer.body, values.at(field)) << field;
  }
  EXPECT_EQ(values.at("eol"), "\n");
  EXPECT_EQ(values.at("os_type"), "linux");
  // The page's table is filled with the same values.
  const auto* main = f.backend->window("main");
  ASSERT_NE(main, nullptr);
  bool found = false;
  // The whole dumped object must appear verbatim in some startup script; once found is true it
  // stays true, so the script's position does not matter.
  for (const auto& script : main->startup_scripts) found = found || script.find(values.dump()) != std::string::npos;
  EXPECT_TRUE(found);
}

// The values come from the backend; one that has none to give says so, and
// the pages' table is empty.
TEST(os_commands, a_backend_without_the_systems_facts_answers_that_they_are_not_there) {
  // The false argument gives a backend without system facts, as the expected refusal text below
  // confirms.
  fixture f("zolvi://localhost", false);
  for (const char* command : {"arch", "platform", "hostname"}) {
    auto answer = f.direct("os", command, json::object());
    EXPECT_FALSE(answer.ok) << command;
    EXPECT_EQ(text_of(answer), "the system's facts are not available on this backend") << command;
  }
  const auto* main = f.backend->window("main");
  ASSERT_NE(main, nullptr);
  bool found = false;
  // With no facts, the table script is called with an empty object, so its text ends in this call.
  for (const auto& script : main->startup_scripts) found = found || script.find("})({});") != std::string::npos;
  EXPECT_TRUE(found);
}

TEST(os_commands, hostname_is_refused_to_pages_but_answers_when_reached) {
  fixture f;
  // hostname is missing from what pages may call, so the gate refuses it with the ACL text before
  // the plugin sees it.
  auto refused = f.one(f.message("plugin:os|hostname"));
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(text_of(refused), "Command plugin:os|hostname not allowed by ACL");

  auto direct = f.direct("os", "hostname", json::object());
  ASSERT_TRUE(direct.ok) << text_of(direct);
  ASSERT_TRUE(direct.body.is_string());
  // The machine's name is not known in advance, so only a non-empty string is required.
  EXPECT_FALSE(direct.body.get<std::string>().empty());
}

TEST(os_commands, locale_reads_the_environment_in_order) {
  struct row {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    json answer;
  };
  // The first non-empty variable among LC_ALL, LC_MESSAGES and LANG decides on its own, so "C" in
  // LC_ALL gives null even with LANG set. "zh_CN.GB18030" drops its codeset and becomes "zh-CN".
  const row rows[] = {
      {nullptr, nullptr, "de_DE.UTF-8", "de-DE"},
      {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "fr-FR"},
      {"zh_CN.GB18030", "fr_FR.UTF-8", "de_DE.UTF-8", "zh-CN"},
      {"C", nullptr, "de_DE.UTF-8", nullptr},  // LC_ALL decides even when it names no language
      {"", nullptr, "pt_BR", "pt-BR"},         // an empty variable counts as unset
      {nullptr, nullptr, nullptr, nullptr},
  };
  fixture f;
  for (const auto& r : rows) {
    auto set = [](const char* name, const char* value) {
      if (value)
        setenv(name, value, 1);
      else
        unsetenv(name);
    };
    set("LC_ALL", r.lc_all);
    set("LC_MESSAGES", r.lc_messages);
    set("LANG", r.lang);
    auto answer = f.one(f.message("plugin:os|locale"));
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.body, r.answer) << (r.lang ? r.lang : "-");
  }
  // The last row already unsets all three, but clearing them here means no later test sees values
  // from this one.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  unsetenv("LANG");
}

TEST(os_commands, language_tags_of_posix_locale_names) {
  struct row {
    const char* posix;
    std::optional<std::string> tag;
  };
  // The codeset after '.' and the modifier after '@' are dropped, and '_' becomes '-'. For
  // example, "ja_JP.eucJP@x" gives "ja-JP". "C", "POSIX", an empty language part, a space or a
  // stray byte gives no tag.
  const row rows[] = {
      {"en_US.UTF-8", "en-US"},  {"sr_RS@latin", "sr-RS"}, {"ja_JP.eucJP@x", "ja-JP"}, {"de", "de"},
      {"C.UTF-8", std::nullopt}, {"POSIX", std::nullopt},  {"", std::nullopt},         {".UTF-8", std::nullopt},
      {"en US", std::nullopt},   {"_US", std::nullopt},    {"en\xff", std::nullopt},
  };
  for (const auto& r : rows) EXPECT_EQ(zs::language_tag_of(r.posix), r.tag) << r.posix;
}

TEST(os_commands, the_line_ending_is_served_too_and_other_names_are_not_taken) {
  fixture f;
  auto eol = f.direct("os", "eol", json::object());
  EXPECT_TRUE(eol.ok);
  EXPECT_EQ(eol.body, "\n");
  zs::page_command_request request;
  // A name the plugin does not know makes handle_command return false rather than answer, so
  // another handler can take it.
  EXPECT_FALSE(f.app->find_plugin("os")->handle_command("nothing", request));
}
