/*
 * Tests the path plugin in layers. First come the pure text functions in path_text, checked
 * against tables. Next, base-directory names are resolved against fake_folders, a made-up user's
 * folders. Then the plugin's commands are sent through the command gate by path_fixture, which
 * hands the same fake to the testing backend. Last, a full application is built with another
 * identifier to show where the application folders get their names. Tests may change the shared
 * fake after the fixture is built, and later calls see that change.
 */
#include <map>

#include "tests/support/plugin_fixture.hpp"
#include "window_shell/builder/new_app_builder.hpp"
#include "window_shell/plugins/path/base_directory.hpp"
#include "window_shell/plugins/path/path_plugin.hpp"
#include "window_shell/plugins/path/path_text.hpp"

using nlohmann::json;
using plugins_test::fixture;
using plugins_test::text_of;
namespace pt = zs::path_text;

namespace {

// Folders of a made-up user; one that is left out is unknown to the system.
class fake_folders final : public zs::system_folders {
 public:
  // Each entry is what the system would report for that folder. Erasing one makes find fail for
  // it, and setting one to a relative path makes resolution refuse it.
  std::map<zs::system_folder, std::string> known = {
      {zs::system_folder::home, "/home/u"},
      {zs::system_folder::config, "/home/u/.config"},
      {zs::system_folder::data, "/home/u/.local/share/"},  // a trailing "/" as some users write it
      {zs::system_folder::cache, "/home/u/.cache"},
      {zs::system_folder::runtime, "/run/user/1000"},
      {zs::system_folder::temp, "/tmp"},
      {zs::system_folder::user_programs, "/home/u/.local/bin"},
      {zs::system_folder::audio, "/home/u/Music"},
      {zs::system_folder::desktop, "/home/u/Desktop"},
      {zs::system_folder::document, "/home/u/Documents"},
      {zs::system_folder::download, "/home/u/Downloads"},
      {zs::system_folder::picture, "/home/u/Pictures"},
      {zs::system_folder::public_share, "/home/u/Public"},
      {zs::system_folder::template_files, "/home/u/Templates"},
      {zs::system_folder::video, "/home/u/Videos"},
      {zs::system_folder::running_program, "/opt/zolvi/bin"},
  };
  // The working directory that resolve starts from when no part is absolute.
  std::string here = "/work/here";

  zs::result<std::string> find(zs::system_folder which) const override {
    auto found = known.find(which);
    // Every missing folder gets the same text, and resolution wraps that text in its own message.
    if (found == known.end()) return zs::error{"XDG_RUNTIME_DIR is not set"};
    return found->second;
  }
  zs::result<std::string> working_directory() const override { return here; }
};

}  // namespace

TEST(path_text, a_table_of_paths) {
  struct row {
    const char* path;
    const char* normalize;
    const char* basename;
    const char* dirname;
    const char* extname;
    bool absolute;
  };
  // normalize collapses repeated slashes and ".", applies "..", and keeps a trailing slash. At the
  // root ".." stays put ("/../a" gives "/a"), while a relative path keeps it ("../../a"). dirname
  // works on the raw text, so "a//b/./c" gives "a//b/.". extname starts at the last dot of the
  // base name, except a leading one (".profile" gives "", "name." gives ".").
  const row rows[] = {
      {"", ".", "", ".", "", false},
      {"/", "/", "", "/", "", true},
      {"//", "/", "", "/", "", true},
      {".", ".", ".", ".", "", false},
      {"..", "..", "..", ".", "", false},
      {"./", "./", ".", ".", "", false},
      {"a", "a", "a", ".", "", false},
      {"a/", "a/", "a", ".", "", false},
      {"/a", "/a", "a", "/", "", true},
      {"//a", "/a", "a", "/", "", true},
      {"/a/b/", "/a/b/", "b", "/a", "", true},
      {"/a//b///", "/a/b/", "b", "/a", "", true},
      {"a//b/./c", "a/b/c", "c", "a//b/.", "", false},
      {"/a/b/../c", "/a/c", "c", "/a/b/..", "", true},
      {"/../a", "/a", "a", "/..", "", true},
      {"/a/../..", "/", "..", "/a/..", "", true},
      {"../../a", "../../a", "a", "../..", "", false},
      {"a/../../b", "../b", "b", "a/../..", "", false},
      {"a/..", ".", "..", "a", "", false},
      {"a/../", "./", "..", "a", "", false},
      {"file.txt", "file.txt", "file.txt", ".", ".txt", false},
      {"/x/archive.tar.gz", "/x/archive.tar.gz", "archive.tar.gz", "/x", ".gz", true},
      {"/x/.profile", "/x/.profile", ".profile", "/x", "", true},
      {"/x/.profile.d/", "/x/.profile.d/", ".profile.d", "/x", ".d", true},
      {"name.", "name.", "name.", ".", ".", false},
      {"a.b/c", "a.b/c", "c", "a.b", "", false},
      {"a b/ü.ß", "a b/ü.ß", "ü.ß", "a b", ".ß", false},
  };
  for (const row& r : rows) {
    EXPECT_EQ(pt::normalize(r.path), r.normalize) << '"' << r.path << '"';
    EXPECT_EQ(pt::basename(r.path), r.basename) << '"' << r.path << '"';
    EXPECT_EQ(pt::dirname(r.path), r.dirname) << '"' << r.path << '"';
    EXPECT_EQ(pt::extname(r.path), r.extname) << '"' << r.path << '"';
    EXPECT_EQ(pt::is_absolute(r.path), r.absolute) << '"' << r.path << '"';
  }
}

TEST(path_text, basename_cuts_an_ending_only_when_something_is_left) {
  struct row {
    const char* path;
    std::optional<std::string> ext;
    const char* expected;
  };
  // The ending is cut only when the name ends with it and something is left. ".conf" with ".conf"
  // is kept whole, "conf" without its dot leaves "app.", and an empty or absent ending cuts
  // nothing.
  const row rows[] = {
      {"/x/app.conf", ".conf", "app"},          {"/x/app.conf/", ".conf", "app"},
      {"/x/app.conf", "conf", "app."},          {"/x/app.conf", ".txt", "app.conf"},
      {"/x/.conf", ".conf", ".conf"},  // the whole name is never cut away
      {"/x/app.conf", "", "app.conf"},          {"/x/app.conf", std::nullopt, "app.conf"},
      {"archive.tar.gz", ".tar.gz", "archive"}, {"/", ".conf", ""},
  };
  for (const row& r : rows) EXPECT_EQ(pt::basename(r.path, r.ext), r.expected) << r.path;
}

TEST(path_text, join_and_resolve) {
  using parts = std::vector<std::string>;
  // join skips empty parts and gives "." when nothing is left. It then normalizes, so "a",
  // "../..", "b" becomes "a/../../b" and then "../b". A later part starting with "/" is appended
  // rather than restarting the path.
  EXPECT_EQ(pt::join({}), ".");
  EXPECT_EQ(pt::join({"", ""}), ".");
  EXPECT_EQ(pt::join({"a", "", "b"}), "a/b");
  EXPECT_EQ(pt::join({"/a/", "/b/", "c/"}), "/a/b/c/");
  EXPECT_EQ(pt::join({"a", "../..", "b"}), "../b");
  EXPECT_EQ(pt::join({"/", ".."}), "/");
  EXPECT_EQ(pt::join({"a", "/b"}), "a/b");  // joined, not replaced

  const std::string here = "/work/here";
  // resolve starts from the working directory and restarts at each absolute part. It drops the
  // trailing slash ("a/b/" gives "/work/here/a/b"), and ".." past the root stays at "/".
  EXPECT_EQ(pt::resolve(parts{}, here), "/work/here");
  EXPECT_EQ(pt::resolve(parts{""}, here), "/work/here");
  EXPECT_EQ(pt::resolve(parts{"a/b/"}, here), "/work/here/a/b");
  EXPECT_EQ(pt::resolve(parts{"../x"}, here), "/work/x");
  EXPECT_EQ(pt::resolve(parts{"/a", "b", "/c", "d"}, here),
            "/c/d");  // the last absolute part starts it
  EXPECT_EQ(pt::resolve(parts{"/a/b", "../../../.."}, here), "/");
  EXPECT_EQ(pt::resolve(parts{"x"}, "/"), "/x");
  // A base that is not absolute gets a "/" in front, so "relative" with "x" gives "/relative/x".
  EXPECT_EQ(pt::resolve(parts{"x"}, "relative"), "/relative/x");
}

TEST(base_directories, system_and_application_folders) {
  fake_folders folders;
  // The rows are mapped onto the fake's folders. Data and LocalData share one folder, whose
  // trailing slash is dropped. Font adds "fonts" to it, and Log adds the identifier and then
  // "logs". Each App name adds the identifier to its system folder. Executable comes from
  // user_programs and Resource from running_program.
  const std::pair<const char*, const char*> rows[] = {
      {"Audio", "/home/u/Music"},
      {"Cache", "/home/u/.cache"},
      {"Config", "/home/u/.config"},
      {"Data", "/home/u/.local/share"},
      {"LocalData", "/home/u/.local/share"},
      {"Desktop", "/home/u/Desktop"},
      {"Document", "/home/u/Documents"},
      {"Download", "/home/u/Downloads"},
      {"Executable", "/home/u/.local/bin"},
      {"Font", "/home/u/.local/share/fonts"},
      {"Home", "/home/u"},
      {"Picture", "/home/u/Pictures"},
      {"Public", "/home/u/Public"},
      {"Runtime", "/run/user/1000"},
      {"Template", "/home/u/Templates"},
      {"Video", "/home/u/Videos"},
      {"Resource", "/opt/zolvi/bin"},
      {"Log", "/home/u/.local/share/com.zolvipc2.app/logs"},
      {"Temp", "/tmp"},
      {"AppConfig", "/home/u/.config/com.zolvipc2.app"},
      {"AppData", "/home/u/.local/share/com.zolvipc2.app"},
      {"AppLocalData", "/home/u/.local/share/com.zolvipc2.app"},
      {"AppCache", "/home/u/.cache/com.zolvipc2.app"},
      {"AppLog", "/home/u/.local/share/com.zolvipc2.app/logs"},
  };
  // The size check makes a base-directory name added without a row here fail the test.
  ASSERT_EQ(std::size(rows), zs::base_directory_names.size());
  for (const auto& [name, expected] : rows) {
    EXPECT_TRUE(zs::is_base_directory(name)) << name;
    auto folder = zs::resolve_base_directory(name, folders, "com.zolvipc2.app");
    ASSERT_TRUE(folder.ok()) << name << ": " << folder.failure().text;
    EXPECT_EQ(folder.value(), expected) << name;
  }
  // Names are matched exactly, so case, a trailing space or a slash makes them unknown, as does a
  // real folder name such as "Music".
  for (const char* wrong : {"", "config", "CONFIG", "AppConfig ", "Log/", "Music"})
    EXPECT_FALSE(zs::is_base_directory(wrong)) << wrong;
}

TEST(base_directories, a_folder_the_system_does_not_know_is_an_error) {
  fake_folders folders;
  folders.known.erase(zs::system_folder::runtime);
  // AppConfig is built on config, so a relative config path makes it fail with the relative-path
  // text even though the name itself is known.
  folders.known[zs::system_folder::config] = "relative/config";
  auto runtime = zs::resolve_base_directory("Runtime", folders, "com.zolvipc2.app");
  ASSERT_FALSE(runtime.ok());
  EXPECT_EQ(runtime.failure().text, "the Runtime folder is not known on this system: XDG_RUNTIME_DIR is not set");
  auto config = zs::resolve_base_directory("AppConfig", folders, "com.zolvipc2.app");
  ASSERT_FALSE(config.ok());
  EXPECT_EQ(config.failure().text,
            "the AppConfig folder is not known on this system: the system names the relative path "
            "relative/config");
}

namespace {

struct path_fixture : fixture {
  // The pointer is shared with the backend, so tests can change known, or drop the folders from
  // the backend, after construction.
  std::shared_ptr<fake_folders> folders = std::make_shared<fake_folders>();
  path_fixture() { backend->given_folders = folders; }

  zs::page_command_answer call(const std::string& command, json arguments) {
    return one(message("plugin:path|" + command, std::move(arguments)));
  }
};

}  // namespace

TEST(path_commands, answer_pages_through_the_gate) {
  path_fixture f;
  struct row {
    const char* command;
    json arguments;
    json answer;
  };
  // A null ext acts like an absent one. resolve_directory joins path onto the folder and
  // normalizes it, and an absolute path replaces the folder ("/etc/hosts"). An empty or null path
  // gives the folder itself, and "../other/./x/" from "/home/u" gives "/home/other/x" with its
  // trailing slash dropped.
  const row rows[] = {
      {"basename", {{"path", "/x/app.conf"}}, "app.conf"},
      {"basename", {{"path", "/x/app.conf"}, {"ext", ".conf"}}, "app"},
      {"basename", {{"path", "/x/app.conf"}, {"ext", nullptr}}, "app.conf"},
      {"dirname", {{"path", "/x/app.conf"}}, "/x"},
      {"extname", {{"path", "/x/app.conf"}}, ".conf"},
      {"is_absolute", {{"path", "x/y"}}, false},
      {"is_absolute", {{"path", "/x"}}, true},
      {"join", {{"paths", {"a", "b/../c"}}}, "a/c"},
      {"join", {{"paths", json::array()}}, "."},
      {"normalize", {{"path", "/a//b/./../c/"}}, "/a/c/"},
      {"resolve", {{"paths", {"a", "b"}}}, "/work/here/a/b"},
      {"resolve", {{"paths", json::array()}}, "/work/here"},
      {"resolve_directory", {{"directory", "AppConfig"}}, "/home/u/.config/com.zolvipc2.app"},
      {"resolve_directory",
       {{"directory", "AppLog"}, {"path", "today.log"}},
       "/home/u/.local/share/com.zolvipc2.app/logs/today.log"},
      {"resolve_directory", {{"directory", "Home"}, {"path", "../other/./x/"}}, "/home/other/x"},
      {"resolve_directory", {{"directory", "Home"}, {"path", "/etc/hosts"}}, "/etc/hosts"},
      {"resolve_directory", {{"directory", "Temp"}, {"path", ""}}, "/tmp"},
      {"resolve_directory", {{"directory", "Temp"}, {"path", nullptr}}, "/tmp"},
  };
  for (const row& r : rows) {
    auto answer = f.call(r.command, r.arguments);
    EXPECT_TRUE(answer.ok) << r.command << " " << r.arguments.dump() << ": " << text_of(answer);
    EXPECT_EQ(answer.body, r.answer) << r.command << " " << r.arguments.dump();
  }
}

TEST(path_commands, wrong_arguments_get_the_argument_error_text) {
  path_fixture f;
  // The unknown-name error lists every accepted name in this order.
  const std::string directories =
      "`Audio`, `Cache`, `Config`, `Data`, `LocalData`, `Desktop`, `Document`, `Download`, "
      "`Executable`, `Font`, "
      "`Home`, `Picture`, `Public`, `Runtime`, `Template`, `Video`, `Resource`, `Log`, `Temp`, "
      "`AppConfig`, "
      "`AppData`, `AppLocalData`, `AppCache`, `AppLog`";
  struct row {
    const char* command;
    json arguments;
    std::string error;
  };
  // Every text has the form "invalid args `key` for command `cmd`: reason". A payload that is not
  // an object, such as an array, counts as missing the key. The key named is the one the command
  // needs, so normalize given "paths" reports a missing "path".
  const row rows[] = {
      {"basename", json::object(),
       "invalid args `path` for command `basename`: command basename missing required key path"},
      {"basename",
       {{"path", 5}},
       "invalid args `path` for command `basename`: invalid type: integer `5`, expected a string"},
      {"basename",
       {{"path", "a"}, {"ext", true}},
       "invalid args `ext` for command `basename`: invalid type: boolean `true`, expected a "
       "string"},
      {"dirname",
       {{"path", nullptr}},
       "invalid args `path` for command `dirname`: invalid type: null, expected a string"},
      {"extname", json::array({"a"}),
       "invalid args `path` for command `extname`: command extname missing required key path"},
      {"is_absolute",
       {{"path", {{"x", 1}}}},
       "invalid args `path` for command `is_absolute`: invalid type: map, expected a string"},
      {"normalize",
       {{"paths", "a"}},
       "invalid args `path` for command `normalize`: command normalize missing required key path"},
      {"join",
       {{"paths", "a/b"}},
       "invalid args `paths` for command `join`: invalid type: string \"a/b\", expected a sequence "
       "of strings"},
      {"join",
       {{"paths", {"a", 1.5}}},
       "invalid args `paths` for command `join`: invalid type: floating point `1.5`, expected a "
       "string"},
      {"resolve", json::object(),
       "invalid args `paths` for command `resolve`: command resolve missing required key paths"},
      {"resolve_directory",
       {{"path", "x"}},
       "invalid args `directory` for command `resolve_directory`: command resolve_directory "
       "missing required key directory"},
      {"resolve_directory",
       {{"directory", 3}},
       "invalid args `directory` for command `resolve_directory`: invalid type: integer `3`, "
       "expected a string"},
      {"resolve_directory",
       {{"directory", "Music"}},
       "invalid args `directory` for command `resolve_directory`: unknown variant `Music`, "
       "expected one of " +
           directories},
      {"resolve_directory",
       {{"directory", "Home"}, {"path", 7}},
       "invalid args `path` for command `resolve_directory`: invalid type: integer `7`, expected a "
       "string"},
  };
  for (const row& r : rows) {
    auto answer = f.call(r.command, r.arguments);
    EXPECT_FALSE(answer.ok) << r.command << " " << r.arguments.dump();
    EXPECT_EQ(text_of(answer), r.error) << r.command << " " << r.arguments.dump();
  }
}

TEST(path_commands, folders_the_system_does_not_know_and_a_backend_without_folders) {
  path_fixture f;
  // Only Runtime is lost; every other folder still resolves from the same fake.
  f.folders->known.erase(zs::system_folder::runtime);
  auto runtime = f.call("resolve_directory", {{"directory", "Runtime"}, {"path", "sock"}});
  EXPECT_FALSE(runtime.ok);
  EXPECT_EQ(text_of(runtime), "the Runtime folder is not known on this system: XDG_RUNTIME_DIR is not set");
  // The other folders still answer.
  EXPECT_EQ(f.call("resolve_directory", {{"directory", "Cache"}}).body, "/home/u/.cache");

  // With no folders on the backend, resolve_directory and resolve both fail; resolve also needs
  // the working directory from the same source.
  f.backend->given_folders = nullptr;
  for (auto [command, arguments] :
       {std::pair{"resolve_directory", json{{"directory", "Home"}}}, std::pair{"resolve", json{{"paths", {"a"}}}}}) {
    auto answer = f.call(command, arguments);
    EXPECT_FALSE(answer.ok) << command;
    EXPECT_EQ(text_of(answer), "the system's folders are not available on this backend") << command;
  }
  // The text commands need no folders.
  EXPECT_EQ(f.call("dirname", {{"path", "/a/b"}}).body, "/a");
}

TEST(path_commands, values_are_in_every_page_before_the_other_plugins_scripts) {
  path_fixture f;
  const auto* main = f.backend->window("main");
  ASSERT_NE(main, nullptr);
  const std::string values = zs::path_values().dump();
  EXPECT_EQ(values, R"({"delimiter":":","sep":"/"})");
  // -1 marks "not found", which is why a signed type is used. path_at keeps the last matching
  // script and os_at the first, so the order check below needs the path values before every os
  // script.
  std::ptrdiff_t path_at = -1, os_at = -1;
  for (std::size_t i = 0; i < main->startup_scripts.size(); ++i) {
    if (main->startup_scripts[i].find(values) != std::string::npos) path_at = std::ptrdiff_t(i);
    if (main->startup_scripts[i].find("__ZOLVI_OS__") != std::string::npos && os_at < 0) os_at = std::ptrdiff_t(i);
  }
  ASSERT_GE(path_at, 0);
  ASSERT_GE(os_at, 0);
  EXPECT_LT(path_at, os_at);
  // The script holding the values must also assign them under plugin_values.path.
  EXPECT_NE(main->startup_scripts[std::size_t(path_at)].find("plugin_values.path"), std::string::npos);
}

TEST(path_commands, the_application_folders_carry_the_configured_identifier) {
  auto made = zs::new_app_builder();
  ASSERT_TRUE(made.ok());
  auto builder = std::move(made.value());
  auto context = zolvi::build_app_context();
  // The configured identifier must reach the App folders in place of the fixture's default.
  context.config.identity.identifier = "org.example.other";
  zs::testing::test_backend backend;
  backend.given_folders = std::make_shared<fake_folders>();
  auto built = zs::application::build(std::move(builder), zolvi::shell_config_of(std::move(context)), backend,
                                      {"org.example.other", true});
  ASSERT_TRUE(built.ok()) << built.failure().text;
  auto app = built.value();
  // The posted message is shaped like a page's own post, carrying this key with callback and error
  // ids.
  const std::string key = app->page_call_key();
  // Starting is run on the backend and then flushed with run_pending before anything is posted.
  backend.run([app] { app->start(); });
  backend.run_pending();
  const json request = {{"cmd", "plugin:path|resolve_directory"},
                        {"callback", 1},
                        {"error", 2},
                        {"payload", {{"directory", "AppConfig"}}},
                        {"raw", false},
                        {"headers", json::object()},
                        {"key", key}};
  backend.page_post("main", request);
  backend.run_pending();
  // Exactly one reply is expected, and its body is the config folder followed by the configured
  // identifier.
  ASSERT_EQ(backend.replies().size(), 1u);
  EXPECT_EQ(backend.replies()[0].second.body, "/home/u/.config/org.example.other");
}
