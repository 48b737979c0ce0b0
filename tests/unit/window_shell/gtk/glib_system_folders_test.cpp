// The GLib folder lookups against a throwaway home: each test runs in a
// process of its own (GLib keeps what it has read for the process's life), so
// the variables are set before GLib first looks.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "window_shell/gtk/glib_system_folders.hpp"
#include "window_shell/plugins/path/base_directory.hpp"

namespace {

// Makes a new directory under /tmp with mkdtemp and points HOME, the XDG config, data, cache and
// runtime variables, and TMPDIR into it. It unsets XDG_BIN_HOME and writes a user-dirs.dirs naming
// eight user folders by $HOME-relative paths. The destructor deletes the tree but leaves the
// variables as they were set.
struct throwaway_home {
  std::string root;
  throwaway_home() {
    char pattern[] = "/tmp/zolvi-folders-XXXXXX";
    root = mkdtemp(pattern);
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
    setenv("TMPDIR", (root + "/tmp").c_str(), 1);
    // With XDG_BIN_HOME unset, the Executable folder is expected at ~/.local/bin.
    unsetenv("XDG_BIN_HOME");
    // The config folder must exist before the ofstream below can create user-dirs.dirs in it.
    std::filesystem::create_directories(root + "/config");
    std::ofstream dirs(root + "/config/user-dirs.dirs");
    dirs << "XDG_MUSIC_DIR=\"$HOME/Sounds\"\n"
            "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"
            "XDG_DOWNLOAD_DIR=\"$HOME/In\"\n"
            "XDG_DESKTOP_DIR=\"$HOME/Top\"\n"
            "XDG_PICTURES_DIR=\"$HOME/Pics\"\n"
            "XDG_PUBLICSHARE_DIR=\"$HOME/Shared\"\n"
            "XDG_TEMPLATES_DIR=\"$HOME/Forms\"\n"
            "XDG_VIDEOS_DIR=\"$HOME/Films\"\n";
  }
  ~throwaway_home() { std::filesystem::remove_all(root); }

  // Resolves one folder name with the application identifier com.zolvipc2.app, which the App* and
  // Log folders append. A failure is turned into its text after "error: ", so rows can compare
  // either outcome as one string.
  std::string resolve(const char* name) const {
    auto folder = zs::resolve_base_directory(name, *zs::gtk::make_glib_system_folders(), "com.zolvipc2.app");
    return folder.ok() ? folder.value() : "error: " + folder.failure().text;
  }
};

// Reads the link /proc/self/exe, which names the running test program, and returns the folder
// holding it, or an empty string if the link cannot be read. readlink adds no terminator, so the
// string is built from the byte count n.
std::string program_folder() {
  char path[PATH_MAX] = {};
  const auto n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::filesystem::path(std::string(path, std::size_t(n))).parent_path().string() : "";
}

}  // namespace

TEST(glib_folders, every_directory_from_the_variables_and_user_dirs) {
  throwaway_home home;
  const std::string h = home.root;
  const std::pair<const char*, std::string> rows[] = {
      {"Audio", h + "/Sounds"},
      {"Cache", h + "/cache"},
      {"Config", h + "/config"},
      {"Data", h + "/data"},
      {"LocalData", h + "/data"},
      {"Desktop", h + "/Top"},
      {"Document", h + "/Papers"},
      {"Download", h + "/In"},
      {"Executable", h + "/.local/bin"},
      {"Font", h + "/data/fonts"},
      {"Home", h},
      {"Picture", h + "/Pics"},
      {"Public", h + "/Shared"},
      {"Runtime", h + "/runtime"},
      {"Template", h + "/Forms"},
      {"Video", h + "/Films"},
      {"Resource", program_folder()},
      {"Log", h + "/data/com.zolvipc2.app/logs"},
      {"Temp", h + "/tmp"},
      {"AppConfig", h + "/config/com.zolvipc2.app"},
      {"AppData", h + "/data/com.zolvipc2.app"},
      {"AppLocalData", h + "/data/com.zolvipc2.app"},
      {"AppCache", h + "/cache/com.zolvipc2.app"},
      {"AppLog", h + "/data/com.zolvipc2.app/logs"},
  };
  // The table must name every base directory once; this count check fails when a name is added to
  // base_directory_names without a row here.
  ASSERT_EQ(std::size(rows), zs::base_directory_names.size());
  for (const auto& [name, expected] : rows) EXPECT_EQ(home.resolve(name), expected) << name;
}

TEST(glib_folders, the_run_time_and_program_folders_from_their_variables_only) {
  throwaway_home home;
  // When set, XDG_BIN_HOME replaces the ~/.local/bin default seen in the first test.
  setenv("XDG_BIN_HOME", (home.root + "/mine/bin").c_str(), 1);
  EXPECT_EQ(home.resolve("Executable"), home.root + "/mine/bin");
  // Without XDG_RUNTIME_DIR there is no run-time folder (GLib would offer the
  // cache folder in its place).
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(home.resolve("Runtime"),
            "error: the Runtime folder is not known on this system: XDG_RUNTIME_DIR is not set");
  // An empty XDG_RUNTIME_DIR is refused just as an unset one is.
  setenv("XDG_RUNTIME_DIR", "", 1);
  EXPECT_EQ(home.resolve("Runtime"),
            "error: the Runtime folder is not known on this system: XDG_RUNTIME_DIR is not set");
}

TEST(glib_folders, a_user_folder_that_user_dirs_does_not_name_is_unknown) {
  throwaway_home home;
  // Rewriting the file with only the music entry leaves the videos folder unnamed.
  std::ofstream(home.root + "/config/user-dirs.dirs", std::ios::trunc) << "XDG_MUSIC_DIR=\"$HOME/Sounds\"\n";
  EXPECT_EQ(home.resolve("Audio"), home.root + "/Sounds");
  EXPECT_EQ(home.resolve("Video"),
            "error: the Video folder is not known on this system: user-dirs.dirs names no videos folder");
}

TEST(glib_folders, the_working_directory) {
  throwaway_home home;
  // working_directory reports the process's current directory, here the throwaway root.
  ASSERT_EQ(chdir(home.root.c_str()), 0);
  auto here = zs::gtk::make_glib_system_folders()->working_directory();
  ASSERT_TRUE(here.ok()) << here.failure().text;
  EXPECT_EQ(here.value(), home.root);
}
