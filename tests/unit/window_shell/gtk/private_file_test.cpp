// The permission store's file on Linux: only its user may read it, it is
// replaced whole, and a store that cannot be read is told apart from none.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "window_shell/gtk/private_file.hpp"

namespace {

namespace fs = std::filesystem;

struct scratch {
  fs::path root;
  scratch() {
    std::string pattern = (fs::temp_directory_path() / "zolvi-private-XXXXXX").string();
    root = mkdtemp(pattern.data());
  }
  ~scratch() { fs::remove_all(root); }
};

mode_t mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(private_file, is_made_for_the_user_alone_in_a_folder_for_the_user_alone) {
  scratch s;
  const fs::path folder = s.root / "data" / "com.zolvipc2.app";
  auto file = zs::gtk::make_private_file(folder.string(), "permissions.json");
  auto missing = file->read();
  ASSERT_TRUE(missing.ok());
  EXPECT_FALSE(missing.value());
  ASSERT_TRUE(file->write("{\"a\": 1}\n").ok());
  EXPECT_EQ(mode_of(folder), 0700u);
  EXPECT_EQ(mode_of(folder / "permissions.json"), 0600u);
  EXPECT_EQ(file->read().value(), std::optional<std::string>("{\"a\": 1}\n"));

  // A store someone left readable by all is replaced by one that is not.
  fs::permissions(folder / "permissions.json", fs::perms(0644));
  ASSERT_TRUE(file->write("{}\n").ok());
  EXPECT_EQ(mode_of(folder / "permissions.json"), 0600u);
  EXPECT_EQ(file->read().value(), std::optional<std::string>("{}\n"));
}

TEST(private_file, a_store_that_cannot_be_read_is_a_failure_not_an_empty_store) {
  scratch s;
  fs::create_directories(s.root / "permissions.json");  // a folder where the file should be
  auto file = zs::gtk::make_private_file(s.root.string(), "permissions.json");
  EXPECT_FALSE(file->read().ok());
  EXPECT_FALSE(file->write("{}").ok());
}

}  // namespace
