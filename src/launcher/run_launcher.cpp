/*
 * Assembles the window-shell application, builds the app context on a thread with an 8 MiB stack,
 * then runs the event loop on the caller's backend. Every path ends in end_process: a start-up
 * failure prints its text on the standard error and exits with 101, and a finished run exits with
 * the code that run_application returns.
 */
#include "src/launcher/run_launcher.hpp"

#include <cstdio>
#include <future>
#include <optional>
#include <string>

#include "src/launcher/close_confirmation.hpp"
#include "src/launcher/close_flag.hpp"
#include "src/launcher/page_commands.hpp"
#include "window_shell/builder/new_app_builder.hpp"
#include "window_shell/core/app/application.hpp"
#include "window_shell/core/app/texts.hpp"
#include "window_shell/page_scripts/library_page_scripts.hpp"
#include "window_shell/plugins/dialog/dialog_plugin.hpp"
#include "window_shell/plugins/opener/opener_plugin.hpp"
#include "window_shell/plugins/os/os_plugin.hpp"

namespace zolvi {
namespace {

constexpr std::size_t context_stack_size = 8 * 1024 * 1024;
constexpr const char* context_thread_name = "zolvi-context";

// std::_Exit runs no atexit handlers or static destructors and does not flush stdio, so both
// streams are flushed first; otherwise buffered diagnostic lines would be lost.
[[noreturn]] void end_process(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

[[noreturn]] void fail_start(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  end_process(101);
}

// Builds the context on a thread of its own with a stack of its own size, and
// waits for it: the value, or the failure's text from that thread.
app_context build_context_on_its_thread(const start_up_pieces& pieces) {
  // The packaged task stores either the built context or the exception thrown while building it in
  // the future. The lambda holds job by reference, which works because the thread is joined before
  // this frame ends.
  std::packaged_task<app_context()> job(pieces.build_context);
  std::future<app_context> built = job.get_future();
  auto thread = pieces.start_thread(context_thread_name, context_stack_size, [&job] { job(); });
  if (!thread.ok()) fail_start("unable to create thread with 8MiB stack: " + thread.failure().text);
  thread->join();
  // get() rethrows the stored exception, and only std::exception types are caught here.
  try {
    return built.get();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "thread '%s' failed: %s\n", context_thread_name, failure.what());
    fail_start("the generated application context failed during creation");
  }
}

}  // namespace

zs::result<zs::app_builder> assemble_launcher() {
  ZS_TRY(made, zs::new_app_builder());
  zs::app_builder builder = std::move(made).value();
  builder.page_scripts = zs::page_scripts::library_source();
  zs::append_plugin(builder, zs::init_os_plugin());
  zs::append_plugin(builder, zs::init_dialog_plugin());
  zs::add_window_event_handler(builder, &handle_window_event);
  zs::set_setup_hook(builder, &register_close_flag);
  zs::append_plugin(builder, zs::init_opener_plugin(true));
  zs::set_page_command_handler(builder, &dispatch_launcher_command);
  return builder;
}

void run_launcher(zs::backend& platform, const start_up_pieces& pieces) {
  auto builder = assemble_launcher();
  if (!builder.ok()) fail_start(builder.failure().text);
  // The context is built only after assembly succeeds, so a builder failure ends the process
  // before any thread starts.
  app_context context = build_context_on_its_thread(pieces);
  auto run = zs::run_application(std::move(builder).value(), shell_config_of(std::move(context)), platform);
  if (!run.ok()) fail_start(std::string(zs::text::run_failed) + ": " + run.failure().text);
  end_process(run.value());
}

}  // namespace zolvi
