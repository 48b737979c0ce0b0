// The web engine creates its files under the process's umask, so under the
// usual 022 they are readable by everyone. The folder they are in being 0700
// is what keeps them the user's: nobody else can pass through it to reach
// them. The umask of the process is left alone on purpose: the programs the
// opener starts and the files the user saves would inherit a narrower one.
#include "window_shell/gtk/private_folders.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>

#include <cerrno>
#include <cstring>

namespace zs::gtk {
namespace {

constexpr mode_t others = S_IRWXG | S_IRWXO;

// Takes from every file and folder below the open folder `fd` the rights of
// group and others; the owner's are kept. Links and other kinds are left as
// they are, and so is what cannot be changed (an entry of another user's):
// the folder above already shuts others out.
void narrow_contents(int fd, int depth) {
  DIR* folder = ::fdopendir(fd);
  if (!folder) {
    ::close(fd);
    return;
  }
  while (const dirent* entry = ::readdir(folder)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    struct stat info {};
    if (::fstatat(::dirfd(folder), name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) continue;
    if (info.st_mode & others) (void)::fchmodat(::dirfd(folder), name, info.st_mode & S_IRWXU, 0);
    // A tree deeper than this is none of the engine's making.
    if (S_ISDIR(info.st_mode) && depth < 32) {
      const int child = ::openat(::dirfd(folder), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child >= 0) narrow_contents(child, depth + 1);
    }
  }
  ::closedir(folder);
}

status failure(const std::string& path, const char* reason) {
  return error{"cannot keep the web data private: " + path + ": " + reason};
}

}  // namespace

status make_private_folder(const std::string& path) {
  if (g_mkdir_with_parents(path.c_str(), 0700) != 0) return failure(path, std::strerror(errno));
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return failure(path, std::strerror(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int code = errno;
    ::close(fd);
    return failure(path, std::strerror(code));
  }
  if (info.st_uid != ::geteuid()) {
    ::close(fd);
    return failure(path, "the folder belongs to another user");
  }
  if ((info.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0) {
    const int code = errno;
    ::close(fd);
    return failure(path, std::strerror(code));
  }
  narrow_contents(fd, 0);
  return success();
}

status make_private_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST ? success() : failure(path, std::strerror(errno));
  ::close(fd);
  return success();
}

}  // namespace zs::gtk
