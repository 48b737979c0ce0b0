// The process entry: one copy per user, then the launcher.
#include <csignal>
#include <cstdio>
#include <exception>

#include "src/guard/instance_guard.hpp"
#include "src/lib/launcher.hpp"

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
  auto guard = zolvi::create_instance_guard(zolvi::guard_name);
  if (!guard.ok()) throw std::runtime_error(zolvi::instance_guard_failure_text(guard.failure()));
  if (!zolvi::is_first_instance(*guard)) return;
  zolvi::run_launcher();
  zolvi::release_instance_guard(*guard);
}

}  // namespace

int main(int argc, char** argv) {
  // A diagnostic line written to a pipe whose reader has gone must fail, not
  // end the process.
  std::signal(SIGPIPE, SIG_IGN);
  return start_runtime(&launcher_entry, argc, argv);
}
