// The single-instance guard on Linux: a lock that another process holds, one
// that is released with its process, and the places where no lock can be made.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "src/guard/instance_guard.hpp"

namespace {

namespace fs = std::filesystem;

// A runtime folder of the test's own, named in XDG_RUNTIME_DIR while it lives.
struct runtime_folder {
  fs::path path;
  std::string saved;
  bool had = false;

  runtime_folder() {
    char pattern[] = "/tmp/zolvi-guard-XXXXXX";
    path = ::mkdtemp(pattern);
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) {
      had = true;
      saved = old;
    }
    ::setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
  }
  ~runtime_folder() {
    if (had) {
      ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path lock(const std::string& name) const { return path / (name + ".lock"); }
};

const std::string name = "com.zolvipc2.app";

std::string failure_of(const zs::result<zolvi::instance_guard, zolvi::instance_guard_error>& made) {
  return made.ok() ? "a guard" : zolvi::instance_guard_failure_text(made.failure());
}

TEST(linux_instance_guard, another_process_holding_the_lock_makes_this_copy_a_second_one) {
  runtime_folder folder;
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(30);  // never outlives a test that went wrong
    ::close(ready[0]);
    ::close(release[1]);
    auto held = zolvi::create_instance_guard(name);
    const char state = held.ok() && zolvi::is_first_instance(*held) ? 'y' : 'n';
    (void)!::write(ready[1], &state, 1);
    char ignored;
    (void)!::read(release[0], &ignored, 1);  // holds the guard until told, or until the parent is gone
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  char state = 0;
  ASSERT_EQ(::read(ready[0], &state, 1), 1);
  ASSERT_EQ(state, 'y');

  {
    auto second = zolvi::create_instance_guard(name);
    ASSERT_TRUE(second.ok()) << failure_of(second);
    EXPECT_FALSE(zolvi::is_first_instance(*second));
  }

  // The system drops the lock with its process; the next copy is the first.
  ::close(release[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  auto next = zolvi::create_instance_guard(name);
  ASSERT_TRUE(next.ok()) << failure_of(next);
  EXPECT_TRUE(zolvi::is_first_instance(*next));
  // Held in this process too: a second guard here is not the first either.
  auto again = zolvi::create_instance_guard(name);
  ASSERT_TRUE(again.ok());
  EXPECT_FALSE(zolvi::is_first_instance(*again));
  zolvi::release_instance_guard(*next);
  EXPECT_FALSE(next->mutex_handle.has_value());
  auto after = zolvi::create_instance_guard(name);
  ASSERT_TRUE(after.ok());
  EXPECT_TRUE(zolvi::is_first_instance(*after));
  ::close(ready[0]);
}

TEST(linux_instance_guard, where_no_lock_can_be_made_it_fails_with_the_system_code) {
  runtime_folder folder;
  const fs::path elsewhere = folder.path / "elsewhere";

  struct row {
    const char* what;
    std::function<void()> prepare;
    std::string guard_name;
    std::string text;
  } rows[] = {
      {"the lock's place is a folder", [&] { fs::create_directory(folder.lock(name)); }, name,
       "Failed to create instance check: MutexError(" + std::to_string(EISDIR) + ")"},
      // A link planted in its place is not followed to another file.
      {"the lock's place is a link", [&] { fs::create_symlink(elsewhere, folder.lock(name + ".linked")); },
       name + ".linked", "Failed to create instance check: MutexError(" + std::to_string(ELOOP) + ")"},
      {"the name would leave the folder", [] {}, "../com.zolvipc2.app",
       "Failed to create instance check: MutexError(" + std::to_string(EINVAL) + ")"},
      {"the name holds a zero", [] {}, std::string("com\0x", 5),
       "Failed to create instance check: Nul(NulError(3, [99, 111, 109, 0, 120]))"},
  };
  for (const row& r : rows) {
    r.prepare();
    auto made = zolvi::create_instance_guard(r.guard_name);
    EXPECT_EQ(failure_of(made), r.text) << r.what;
  }
  EXPECT_FALSE(fs::exists(elsewhere));
}

TEST(linux_instance_guard, without_a_usable_runtime_folder_the_lock_lives_in_a_folder_of_its_own_in_the_cache) {
  runtime_folder folder;
  const fs::path home = folder.path / "home";
  fs::create_directory(home);
  const std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  const char* saved_cache = std::getenv("XDG_CACHE_HOME");
  const std::string cache = saved_cache ? saved_cache : "";
  ::setenv("HOME", home.c_str(), 1);
  ::unsetenv("XDG_CACHE_HOME");

  // A runtime folder that is not a folder counts as none.
  const fs::path not_a_folder = folder.path / "file";
  { std::ofstream(not_a_folder.string()) << "x"; }
  for (const char* runtime : {"", not_a_folder.c_str()}) {
    ::setenv("XDG_RUNTIME_DIR", runtime, 1);
    auto made = zolvi::create_instance_guard(name);
    ASSERT_TRUE(made.ok()) << failure_of(made);
    EXPECT_TRUE(zolvi::is_first_instance(*made)) << runtime;
    EXPECT_TRUE(fs::exists(home / ".cache" / "zolvi-instance" / "com.zolvipc2.app.lock")) << runtime;
  }

  ::setenv("HOME", saved_home.c_str(), 1);
  if (saved_cache) ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
}

// The variables that choose the lock's folder, each put back as it was.
struct saved_variables {
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  saved_variables() {
    for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME", "TMPDIR"}) {
      const char* value = std::getenv(name);
      saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  ~saved_variables() {
    for (const auto& [name, value] : saved) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
};

TEST(linux_instance_guard, a_folder_someone_else_could_write_is_passed_over_and_never_makes_a_second_copy) {
  // Another user who can make an entry in the lock's folder, or make the
  // folder first, could hold the lock there: this copy would then end as a
  // second one, silently. A folder of this user's that only its owner can
  // write is fit, whatever others may read. Each row prepares the folders on
  // the way, and the lock ends up in the first fit one, or the guard fails.
  const uid_t other_user = 65534;
  const bool can_give_away = ::geteuid() == 0;
  const std::string own = "zolvi-" + std::to_string(::geteuid());
  const std::string refused = "Failed to create instance check: MutexError(" + std::to_string(EACCES) + ")";
  const std::string not_a_folder = "Failed to create instance check: MutexError(" + std::to_string(ENOTDIR) + ")";

  // How a folder is found: made by the user with a mode, made by another
  // user, a link to a fit folder elsewhere, or not there at all.
  enum class spoil { none, readable, group_writable, open_mode, other_owner, link, gone };
  struct row {
    const char* what;
    spoil runtime, cache, guard_folder, temporary;
    std::string lock_in;  // "runtime", "guard" (the guard's folder in the cache), "temporary", or empty for a failure
    std::string failure;
    bool needs_root = false;
  } rows[] = {
      {"all fit", spoil::none, spoil::none, spoil::none, spoil::none, "runtime", ""},
      {"a runtime folder others may read", spoil::readable, spoil::none, spoil::none, spoil::none, "runtime", ""},
      {"a runtime folder the group may write", spoil::group_writable, spoil::none, spoil::none, spoil::none, "guard",
       ""},
      {"a runtime folder anyone may write", spoil::open_mode, spoil::none, spoil::none, spoil::none, "guard", ""},
      {"a runtime folder of another user", spoil::other_owner, spoil::none, spoil::none, spoil::none, "guard", "",
       true},
      {"a link as the runtime folder", spoil::link, spoil::none, spoil::none, spoil::none, "guard", ""},
      // Whoever made the temporary folder first no longer matters: it is not reached.
      {"no runtime folder, a cache others may read, the temporary one made by another user", spoil::gone,
       spoil::readable, spoil::gone, spoil::other_owner, "guard", "", true},
      {"no runtime folder, a cache the group may write", spoil::gone, spoil::group_writable, spoil::gone, spoil::none,
       "guard", ""},
      {"no runtime folder, the cache not made yet", spoil::gone, spoil::gone, spoil::gone, spoil::none, "guard", ""},
      {"no runtime folder, the cache a link to a folder elsewhere", spoil::gone, spoil::link, spoil::gone, spoil::none,
       "guard", ""},
      {"no runtime folder, the guard's folder left readable by others", spoil::gone, spoil::none, spoil::readable,
       spoil::none, "guard", ""},
      {"no runtime folder, the guard's folder the group may write", spoil::gone, spoil::none, spoil::group_writable,
       spoil::none, "temporary", ""},
      {"no runtime folder, the guard's folder made by another user", spoil::gone, spoil::none, spoil::other_owner,
       spoil::none, "temporary", "", true},
      {"no runtime folder, a link as the guard's folder", spoil::gone, spoil::none, spoil::link, spoil::none,
       "temporary", ""},
      {"no runtime folder or home, the temporary one readable by others", spoil::gone, spoil::gone, spoil::gone,
       spoil::readable, "temporary", ""},
      {"no runtime folder or home, the temporary one made by another user", spoil::gone, spoil::gone, spoil::gone,
       spoil::other_owner, "", refused, true},
      {"no runtime folder or home, the temporary one open to others", spoil::gone, spoil::gone, spoil::gone,
       spoil::open_mode, "", refused},
      {"no runtime folder or home, a link as the temporary one", spoil::gone, spoil::gone, spoil::gone, spoil::link, "",
       not_a_folder},
      {"every folder spoilt", spoil::open_mode, spoil::none, spoil::group_writable, spoil::open_mode, "", refused},
  };
  for (const row& r : rows) {
    if (r.needs_root && !can_give_away) continue;  // only root can give a folder away
    SCOPED_TRACE(r.what);
    saved_variables variables;
    runtime_folder base;  // holds everything below; the runtime folder is its "runtime"
    const fs::path runtime = base.path / "runtime", home = base.path / "home", cache = home / ".cache",
                   guard_folder = cache / "zolvi-instance", temporary = base.path / "tmp",
                   own_temporary = temporary / own, elsewhere = base.path / "elsewhere";
    fs::create_directories(home);
    fs::create_directories(temporary);
    fs::create_directories(elsewhere);
    ::chmod(elsewhere.c_str(), 0700);  // fit in itself: only the link is wrong
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::unsetenv("XDG_CACHE_HOME");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("TMPDIR", temporary.c_str(), 1);
    auto prepare = [&](const fs::path& folder, spoil how) {
      if (how == spoil::gone) return;
      if (how == spoil::link) {
        fs::create_directory_symlink(elsewhere, folder);
        return;
      }
      fs::create_directory(folder);
      const mode_t mode = how == spoil::readable         ? 0755
                          : how == spoil::group_writable ? 0775
                          : how == spoil::open_mode      ? 0777
                                                         : 0700;
      ::chmod(folder.c_str(), mode);
      if (how == spoil::other_owner) {
        ASSERT_EQ(::chown(folder.c_str(), other_user, other_user), 0);
      }
    };
    prepare(runtime, r.runtime);
    // No home at all when neither the cache nor the guard's folder is there
    // and the row wants the temporary folder reached.
    const bool homeless = r.cache == spoil::gone && r.lock_in != "guard";
    if (homeless) ::unsetenv("HOME");
    prepare(cache, r.cache);
    if (r.cache != spoil::link) prepare(guard_folder, r.guard_folder);
    prepare(own_temporary, r.temporary);

    auto made = zolvi::create_instance_guard(name);
    if (r.lock_in.empty()) {
      EXPECT_EQ(failure_of(made), r.failure);
    } else {
      ASSERT_TRUE(made.ok()) << failure_of(made);
      EXPECT_TRUE(zolvi::is_first_instance(*made));
      const fs::path folder = r.lock_in == "runtime" ? runtime
                              : r.lock_in == "guard"
                                  ? (r.cache == spoil::link ? elsewhere / "zolvi-instance" : guard_folder)
                                  : own_temporary;
      EXPECT_TRUE(fs::exists(folder / "com.zolvipc2.app.lock")) << folder;
      struct stat info {};
      ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & (S_IWGRP | S_IWOTH), 0u) << folder;
      EXPECT_EQ(info.st_uid, ::geteuid()) << folder;
    }
    // Nothing was put where a link that is not the user's cache pointed.
    if (r.cache != spoil::link) {
      EXPECT_TRUE(fs::is_empty(elsewhere));
    }
    // A folder the guard makes is 0700; the cache it makes too.
    if (r.lock_in == "guard" && r.guard_folder == spoil::gone) {
      struct stat info {};
      const fs::path made_folder = r.cache == spoil::link ? elsewhere / "zolvi-instance" : guard_folder;
      ASSERT_EQ(::stat(made_folder.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0700u);
      if (r.cache == spoil::gone) {
        ASSERT_EQ(::stat(cache.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
      }
    }
  }
}

TEST(linux_instance_guard, a_folder_it_makes_is_the_users_alone_whatever_the_umask) {
  saved_variables variables;
  runtime_folder base;
  ::unsetenv("XDG_RUNTIME_DIR");
  ::setenv("XDG_CACHE_HOME", (base.path / "cache").c_str(), 1);
  const mode_t old_mask = ::umask(0277);  // would leave the new folders without write or search for their owner
  auto made = zolvi::create_instance_guard(name);
  ::umask(old_mask);
  ASSERT_TRUE(made.ok()) << failure_of(made);
  EXPECT_TRUE(zolvi::is_first_instance(*made));
  for (const fs::path& folder : {base.path / "cache", base.path / "cache" / "zolvi-instance"}) {
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
  }
  EXPECT_TRUE(fs::exists(base.path / "cache" / "zolvi-instance" / "com.zolvipc2.app.lock"));
}

}  // namespace
