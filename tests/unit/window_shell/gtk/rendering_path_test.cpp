// Which machines draw on the processor: those without a render node the user
// may open, and those told to use software GL.
#include "window_shell/gtk/rendering_path.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Each instance names its folder by process ID and a running count, so two folders in one test, or
// parallel test processes, never collide.
struct dri_folder {
  static inline int made = 0;
  fs::path root = fs::temp_directory_path() / ("zolvi-dri-" + std::to_string(getpid()) + "-" + std::to_string(made++));
  dri_folder() { fs::create_directories(root); }
  ~dri_folder() { fs::remove_all(root); }
  // Makes an empty file; only the name matters to the check.
  void add(const char* name) { std::ofstream(root / name) << ""; }
};

// An unset variable, "" and "0" leave hardware drawing on, while "1" and "true" ask for software
// GL; a folder with only card0, or a missing folder, also means software.
TEST(rendering_path, software_only_without_an_openable_render_node_or_when_software_gl_is_asked) {
  dri_folder with_node;
  with_node.add("card0");
  with_node.add("renderD128");
  dri_folder cards_only;
  cards_only.add("card0");
  struct row {
    const char* libgl_always_software;
    std::string folder;
    bool software_only;
  } rows[] = {
      {nullptr, with_node.root.string(), false},
      {"0", with_node.root.string(), false},
      {"", with_node.root.string(), false},
      {"1", with_node.root.string(), true},
      {"true", with_node.root.string(), true},
      {nullptr, cards_only.root.string(), true},
      {nullptr, (with_node.root / "missing").string(), true},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(zs::gtk::software_rendering_only(r.libgl_always_software, r.folder), r.software_only)
        << (r.libgl_always_software ? r.libgl_always_software : "(unset)") << " " << r.folder;
  }
}

}  // namespace
