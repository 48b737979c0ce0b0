// The web views' data folders: the user's alone under any umask, and what an
// older run left in them narrowed, without following a link out of them.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "window_shell/gtk/private_folders.hpp"

namespace {

namespace fs = std::filesystem;

// mkdtemp makes a fresh folder under /tmp; it is removed whole on destruction, with any error
// ignored.
struct temporary_folder {
  fs::path path;
  temporary_folder() {
    char pattern[] = "/tmp/zolvi-private-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~temporary_folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

// lstat, not stat, so a symlink reports its own mode rather than its target's; only the permission
// bits are kept.
mode_t mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// The mode is set with chmod after writing, so the umask in force does not shape it.
void make_file(const fs::path& path, mode_t mode) {
  std::ofstream(path.string()) << "x";
  ::chmod(path.c_str(), mode);
}

// Sets the process umask for one scope and restores the previous one when the scope ends.
struct umask_of {
  mode_t saved;
  explicit umask_of(mode_t mask) : saved(::umask(mask)) {}
  ~umask_of() { ::umask(saved); }
};

TEST(private_folders, a_new_folder_is_0700_whatever_the_umask) {
  temporary_folder base;
  for (mode_t mask : {mode_t(022), mode_t(0), mode_t(002)}) {
    umask_of set(mask);
    const fs::path folder = base.path / ("data-" + std::to_string(mask)) / "com.zolvipc2.app";
    ASSERT_TRUE(zs::gtk::make_private_folder(folder).ok()) << mask;
    EXPECT_EQ(mode_of(folder), 0700u) << mask;
    // Every folder above it that was missing is the user's alone too.
    EXPECT_EQ(mode_of(folder.parent_path()) & 077, 0u) << mask;
  }
}

TEST(private_folders, what_an_older_run_left_wider_is_narrowed_and_links_are_not_followed) {
  temporary_folder base;
  const fs::path folder = base.path / "com.zolvipc2.app", storage = folder / "storage",
                 deep = storage / "IndexedDB" / "v1", outside = base.path / "outside.txt";
  fs::create_directories(deep);
  // Folders are widened to 0755 and files to assorted modes, so each narrowing case is exercised.
  for (const fs::path& f : {folder, storage, storage / "IndexedDB", deep}) ::chmod(f.c_str(), 0755);
  make_file(folder / "cookies.sqlite", 0644);
  make_file(storage / "localstorage.sqlite3", 0664);
  make_file(deep / "record", 0777);
  make_file(folder / "already.txt", 0600);
  make_file(folder / "owner_read_only.txt", 0444);
  make_file(outside, 0644);
  // One link points to a file outside the folder and one back to the base; following either would
  // change outside.txt or the base folder's mode.
  fs::create_symlink(outside, folder / "link-to-outside");
  fs::create_directory_symlink(base.path, storage / "link-to-base");
  ::chmod(base.path.c_str(), 0755);

  ASSERT_TRUE(zs::gtk::make_private_folder(folder).ok());
  EXPECT_EQ(mode_of(folder), 0700u);
  EXPECT_EQ(mode_of(storage), 0700u);
  EXPECT_EQ(mode_of(deep), 0700u);
  // Group and other bits are dropped and owner bits kept: 0644 and 0664 become 0600, 0777 becomes
  // 0700, and 0444 becomes 0400 without gaining write.
  EXPECT_EQ(mode_of(folder / "cookies.sqlite"), 0600u);
  EXPECT_EQ(mode_of(storage / "localstorage.sqlite3"), 0600u);
  EXPECT_EQ(mode_of(deep / "record"), 0700u);
  EXPECT_EQ(mode_of(folder / "already.txt"), 0600u);
  EXPECT_EQ(mode_of(folder / "owner_read_only.txt"), 0400u);
  // Where the links point is none of the folder's business.
  EXPECT_EQ(mode_of(outside), 0644u);
  EXPECT_EQ(mode_of(base.path), 0755u);
}

TEST(private_folders, a_folder_that_cannot_be_the_users_alone_is_refused_with_the_reason) {
  temporary_folder base;
  const fs::path file = base.path / "a-file";
  make_file(file, 0644);
  auto made = zs::gtk::make_private_folder(file.string());
  ASSERT_FALSE(made.ok());
  // The failure text names the path and the system's reason.
  EXPECT_EQ(made.failure().text, "cannot keep the web data private: " + file.string() + ": Not a directory");
  // A path below a file fails the same way, naming the full path that was asked for.
  auto below = zs::gtk::make_private_folder((file / "data").string());
  ASSERT_FALSE(below.ok());
  EXPECT_EQ(below.failure().text,
            "cannot keep the web data private: " + (file / "data").string() + ": Not a directory");

  if (::geteuid() != 0) return;  // only root can give a folder away
  const fs::path theirs = base.path / "theirs";
  fs::create_directory(theirs);
  ::chmod(theirs.c_str(), 0755);
  // Gives the folder to a different user and group ID, so it no longer belongs to the one running
  // the test.
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  auto refused = zs::gtk::make_private_folder(theirs.string());
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.failure().text,
            "cannot keep the web data private: " + theirs.string() + ": the folder belongs to another user");
  // The refused folder is left as it was, not narrowed.
  EXPECT_EQ(mode_of(theirs), 0755u);
}

}  // namespace
