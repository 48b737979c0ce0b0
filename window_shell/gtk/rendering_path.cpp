/*
 * Decides once per process whether web content must be drawn in software, from
 * LIBGL_ALWAYS_SOFTWARE and from whether any render node in the DRI folder can be opened for
 * reading and writing.
 */
#include "window_shell/gtk/rendering_path.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace zs::gtk {
namespace {

bool software_gl_asked(const char* value) { return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0; }

// A render node this user may open is what the engine's GPU path needs.
bool openable_render_node(const std::string& folder) {
  DIR* dri = opendir(folder.c_str());
  if (!dri) return false;
  bool found = false;
  while (const dirent* entry = readdir(dri)) {
    // Only names beginning with renderD count, and the first one that opens ends the search.
    if (std::strncmp(entry->d_name, "renderD", 7) != 0) continue;
    const std::string path = folder + "/" + entry->d_name;
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
      close(fd);
      found = true;
      break;
    }
  }
  closedir(dri);
  return found;
}

}  // namespace

bool software_rendering_only(const char* libgl_always_software, const std::string& dri_folder) {
  return software_gl_asked(libgl_always_software) || !openable_render_node(dri_folder);
}

bool software_rendering_only() {
  // A function-local static: the environment and /dev/dri are looked at on the first call only,
  // and every later call returns that same answer.
  static const bool answer = software_rendering_only(std::getenv("LIBGL_ALWAYS_SOFTWARE"), "/dev/dri");
  return answer;
}

}  // namespace zs::gtk
