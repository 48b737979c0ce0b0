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
#include <string>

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
      {"the name holds a zero", [] {}, std::string("com\0x", 5), "Failed to create instance check: Nul(NulError(3, [99, 111, 109, 0, 120]))"},
  };
  for (const row& r : rows) {
    r.prepare();
    auto made = zolvi::create_instance_guard(r.guard_name);
    EXPECT_EQ(failure_of(made), r.text) << r.what;
  }
  EXPECT_FALSE(fs::exists(elsewhere));
}

TEST(linux_instance_guard, without_a_usable_runtime_folder_the_lock_lives_in_the_users_cache) {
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
    EXPECT_TRUE(fs::exists(home / ".cache" / "com.zolvipc2.app.lock")) << runtime;
  }

  ::setenv("HOME", saved_home.c_str(), 1);
  if (saved_cache) ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
}

}  // namespace
