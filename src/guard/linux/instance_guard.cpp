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

// An open folder, or the system code that says why it cannot hold the lock.
struct lock_folder {
  int fd = -1;
  int code = 0;
};

// Whoever can create an entry in the lock's folder can take the lock before
// us, and the launcher would then end as a second copy without a word. So the
// folder must be this user's and writable by nobody else (0700, 0755 and the
// like), and not a link to somewhere else. The checks run on the opened
// folder, and the lock is opened relative to it, so the folder cannot be
// swapped between the check and the lock.
lock_folder open_lock_folder(const std::string& path, bool create) {
  bool created = false;
  if (create) {
    if (::mkdir(path.c_str(), 0700) == 0)
      created = true;
    else if (errno != EEXIST)
      return {-1, errno};
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return {-1, errno};
  // A folder made just now may have lost bits to the umask; it is ours to fix.
  if (created) (void)::fchmod(fd, 0700);
  struct stat info {};
  int code = 0;
  if (::fstat(fd, &info) != 0)
    code = errno;
  else if (!S_ISDIR(info.st_mode))
    code = ENOTDIR;
  else if (info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    code = EACCES;
  if (code != 0) {
    ::close(fd);
    return {-1, code};
  }
  return {fd, 0};
}

std::string absolute_variable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value == '/' ? std::string(value) : std::string();
}

// The user's cache folder is shared with every other program of the user and
// is often 0755, or 0775 under a umask of 002; the lock gets a folder of its
// own inside it, made 0700.
constexpr const char* own_cache_folder = "zolvi-instance";

// The user's runtime folder; else a folder of the guard's own in the user's
// cache folder; else a folder of the user's own in the temporary folder (as
// for root on a machine without a log-in session or a home). The first one
// fit to hold the lock is taken; when none is, the reason the last one is
// not. The temporary folder's name is one another user can make first: it is
// then refused, never used, and it is reached only when the user has neither
// a runtime folder nor a cache folder that can hold the lock.
lock_folder find_lock_folder() {
  lock_folder found;
  if (std::string runtime = absolute_variable("XDG_RUNTIME_DIR"); !runtime.empty()) {
    // The session makes this one; a runtime folder that is missing is not ours to make.
    found = open_lock_folder(runtime, false);
    if (found.fd >= 0) return found;
  }
  std::string cache = absolute_variable("XDG_CACHE_HOME");
  if (cache.empty()) {
    if (std::string home = absolute_variable("HOME"); !home.empty()) cache = home + "/.cache";
  }
  if (!cache.empty()) {
    // A cache folder that does not exist yet is made as the desktop's rules
    // say, 0700; one that exists is left as it is. Only the folder that holds
    // the lock must be fit: one that someone else put in its place is theirs,
    // and refused.
    if (::mkdir(cache.c_str(), 0700) == 0) (void)::chmod(cache.c_str(), 0700);
    found = open_lock_folder(cache + "/" + own_cache_folder, true);
    if (found.fd >= 0) return found;
  }
  std::string temporary = absolute_variable("TMPDIR");
  if (temporary.empty()) temporary = "/tmp";
  return open_lock_folder(temporary + "/zolvi-" + std::to_string(::geteuid()), true);
}

}  // namespace

zs::result<instance_guard, instance_guard_error> create_instance_guard(std::string_view name) {
  ZS_TRY_STATUS(instance_guard_name_units(name));
  if (name.find('/') != std::string_view::npos) return instance_guard_error{mutex_error{EINVAL}};

  lock_folder folder = find_lock_folder();
  if (folder.fd < 0) return instance_guard_error{mutex_error{std::uint32_t(folder.code)}};
  std::string file = std::string(name) + ".lock";
  int fd = ::openat(folder.fd, file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  int code = errno;
  ::close(folder.fd);
  if (fd < 0) return instance_guard_error{mutex_error{std::uint32_t(code)}};
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    code = errno;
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
