// The process entry: one copy per user, then the launcher.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>

#include "context/app_context/app_identifier.hpp"
#include "src/guard/instance_guard.hpp"
#include "src/launcher/run_launcher.hpp"
#include "window_shell/gtk/gtk_backend.hpp"

namespace {

// Runs the main function on this thread: 0 when it returns, 101 after a
// failure report on the standard error.
int start_runtime(void (*main_function)(), int, char**) {
  try {
    main_function();
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 101;
  }
}

void launcher_entry() {
  auto guard = zolvi::create_instance_guard(zolvi::app_identifier);
  if (!guard.ok()) throw std::runtime_error(zolvi::instance_guard_failure_text(guard.failure()));
  if (!zolvi::is_first_instance(*guard)) return;
  // The platform is chosen here; the launcher sees only the backend interface.
  // The process ends inside run_launcher, and the system lets go of the guard
  // with it.
  auto platform = zs::gtk::make_gtk_backend();
  zolvi::run_launcher(*platform);
}

// A copy started with a standard stream closed would give that number to the
// next file it opens (the guard's lock file, a socket of the web views), and
// its diagnostic lines would be written into it. A closed stream is made to
// lead nowhere instead, so those lines are dropped.
void open_closed_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = ::open("/dev/null", O_RDWR);  // the lowest free number: this one
    if (null < 0) return;
    if (null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  open_closed_standard_streams();
  // A diagnostic line written to a pipe whose reader has gone must fail, not
  // end the process.
  std::signal(SIGPIPE, SIG_IGN);
  return start_runtime(&launcher_entry, argc, argv);
}
