// The guard on Linux: an exclusive lock on a file of the user's own, named
// after the guard name. Taking it is one atomic step, so of several copies
// started together exactly one wins; the system drops it when the process ends.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "src/guard/instance_guard.hpp"

namespace zolvi {
namespace {

// The user's runtime folder, or a folder of the user's own when there is none
// (as for root on a machine without a log-in session).
std::string lock_folder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    struct stat info {};
    if (::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()) return runtime;
  }
  std::string base;
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/') {
    base = cache;
  } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
    base = std::string(home) + "/.cache";
  } else {
    base = "/tmp/zolvi-" + std::to_string(::getuid());
  }
  ::mkdir(base.c_str(), 0700);
  return base;
}

}  // namespace

zs::result<instance_guard, instance_guard_error> create_instance_guard(std::string_view name) {
  auto units = instance_guard_name_units(name);
  if (!units.ok()) return units.failure();
  if (name.find('/') != std::string_view::npos) return instance_guard_error{mutex_error{EINVAL}};

  std::string path = lock_folder() + "/" + std::string(name) + ".lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return instance_guard_error{mutex_error{std::uint32_t(errno)}};
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int code = errno;
    ::close(fd);
    if (code == EWOULDBLOCK) return instance_guard{};  // another copy holds it
    return instance_guard_error{mutex_error{std::uint32_t(code)}};
  }
  return instance_guard(instance_handle(fd));
}

void release_instance_guard(instance_guard& guard) {
  if (!guard.mutex_handle) return;
  int fd = int(*guard.mutex_handle);
  guard.mutex_handle.reset();
  ::close(fd);
}

}  // namespace zolvi
