// The launcher's start: what it registers with the window shell, the context
// built on a thread of its own, and the run.
#pragma once
#include "context/app_context/app_context.hpp"
#include "src/launcher/sized_thread.hpp"
#include "window_shell/core/app/app_builder.hpp"
#include "window_shell/core/app/backend.hpp"
#include "window_shell/core/base/result.hpp"

namespace zolvi {

// The two pieces of the start that run_launcher does not get from the
// backend. Tests put a failing one in, to reach each start-up failure.
struct start_up_pieces {
  app_context (*build_context)() = &build_app_context;
  thread_starter start_thread = &sized_thread::start;
};

// Assembles the application, builds the context on a thread of its own and
// runs the event loop on the given backend. Ends the process: with 0 once the
// last window has closed, with 101 after a start-up failure (its text on the
// standard error).
[[noreturn]] void run_launcher(zs::backend& platform, const start_up_pieces& pieces = {});

// The registrations of run_launcher in their order, on a fresh builder,
// without the context thread or the run: for tests, which add their own
// stand-ins and build the application on a backend of theirs.
zs::result<zs::app_builder> assemble_launcher();

}  // namespace zolvi
