#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "context/app_context/app_context.hpp"
#include "src/launcher/launcher.hpp"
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

struct context_job {
  std::optional<app_context> context;
  std::string failure;
};

void* build_context_thread(void* data) {
  auto* job = static_cast<context_job*>(data);
  pthread_setname_np(pthread_self(), context_thread_name);
  try {
    job->context.emplace(build_app_context());
  } catch (const std::exception& failure) {
    job->failure = std::string("thread '") + context_thread_name + "' failed: " + failure.what();
  }
  return nullptr;
}

[[noreturn]] void end_process(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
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
  zs::set_page_command_handler(builder, &dispatch_command);
  return builder;
}

int run_launcher(zs::backend& platform) {
  auto builder = assemble_launcher();
  if (!builder.ok()) {
    std::fprintf(stderr, "%s\n", builder.failure().text.c_str());
    end_process(101);
  }

  context_job job;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, context_stack_size);
  pthread_t thread;
  int started = pthread_create(&thread, &attributes, &build_context_thread, &job);
  pthread_attr_destroy(&attributes);
  if (started != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", std::strerror(started));
    end_process(101);
  }
  pthread_join(thread, nullptr);
  if (!job.context) {
    std::fprintf(stderr, "%s\n", job.failure.c_str());
    std::fprintf(stderr, "the generated application context failed during creation\n");
    end_process(101);
  }

  auto run = zs::run_application(std::move(builder).value(), shell_config_of(std::move(*job.context)), platform);
  if (!run.ok()) {
    std::fprintf(stderr, "%.*s: %s\n", int(zs::text::run_failed.size()), zs::text::run_failed.data(),
                 run.failure().text.c_str());
    end_process(101);
  }
  end_process(run.value());
}

}  // namespace zolvi
