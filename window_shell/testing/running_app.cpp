/*
 * Runs the real application for the test harnesses and then ends the process. The harness command
 * line is read into flags and window settings, the shared builder gets the chosen page scripts,
 * and run hands the windows to the configuration and runs the application. Writing records and
 * leaving the process share one mutex, so a record being written is finished before the streams
 * are flushed. run works on an rvalue because it moves the builder away.
 */
#include "window_shell/testing/running_app.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

#include "window_shell/builder/new_app_builder.hpp"
#include "window_shell/core/app/application.hpp"
#include "window_shell/core/app/texts.hpp"

namespace zs::testing {

namespace {

// A function-local static, so the mutex exists on first use from whichever thread gets there
// first.
std::mutex& output_mutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

void write_record(const nlohmann::json& record) {
  std::lock_guard lock(output_mutex());
  // std::endl flushes after every record, so a driver reading the pipe sees each line as soon as
  // it is written.
  std::cout << record.dump() << std::endl;
}

void end_run(int code) {
  {
    // Taking the lock makes the exit wait for any record that is half written.
    std::lock_guard lock(output_mutex());
    std::fflush(stdout);
    std::fflush(stderr);
  }
  // _Exit skips static destructors and atexit handlers, which is why both streams are flushed by
  // hand just before.
  std::_Exit(code);
}

result<std::vector<window_settings>> read_windows(const std::vector<nlohmann::json>& options,
                                                  std::string_view default_title) {
  std::vector<window_settings> windows;
  for (const auto& one : options) {
    auto settings = read_window_settings(one, default_title);
    if (!settings.ok()) {
      // The label is read only from an object. Anything else gives an empty label, for example
      // "window : REASON".
      const auto label = one.is_object() ? one.value("label", std::string()) : std::string();
      return error{"window " + label + ": " + settings.failure().text};
    }
    windows.push_back(settings.value());
  }
  return windows;
}

result<harness_arguments> read_harness_arguments(int argc, char** argv, std::string_view default_title) {
  harness_arguments read;
  std::vector<nlohmann::json> windows;
  // Flags are read in pairs. A trailing "--pages" with no value after it fails here.
  for (int i = 1; i < argc; i += 2) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return error{"the argument " + flag + " has no value"};
    const std::string value = argv[i + 1];
    if (flag == "--pages")
      read.pages = value;
    else if (flag == "--remote-pattern")
      read.remote_pattern = value;
    else if (flag == "--veto-once")
      read.veto_once = value;
    else if (flag == "--window")
      windows.push_back(nlohmann::json::parse(value, nullptr, false));
    else
      return error{"unknown argument " + flag};
  }
  // Windows are read only after every flag, so an unknown flag is reported before a bad window.
  ZS_TRY(settings, read_windows(windows, default_title));
  read.windows = std::move(settings.value());
  return read;
}

harness_arguments harness_arguments_or_exit(int argc, char** argv, std::string_view default_title) {
  auto read = read_harness_arguments(argc, argv, default_title);
  if (!read.ok()) {
    std::fprintf(stderr, "%s\n", read.failure().text.c_str());
    end_run(2);
  }
  return std::move(read).value();
}

void running_app::run(shell_config config, std::vector<window_settings> windows, backend& platform) && {
  config.windows = std::move(windows);
  // The builder is moved into the run, so a running_app can run only once.
  auto code = run_application(std::move(builder), std::move(config), platform);
  if (!code.ok()) {
    std::fprintf(stderr, "%s: %s\n", std::string(text::run_failed).c_str(), code.failure().text.c_str());
    // 101 marks an application that could not run at all, as opposed to its own exit code.
    end_run(101);
  }
  end_run(code.value());
}

result<running_app> new_running_app(std::shared_ptr<const page_script_source> page_scripts) {
  ZS_TRY(builder, new_app_builder());
  builder->page_scripts = std::move(page_scripts);
  return running_app{std::move(builder.value())};
}

}  // namespace zs::testing
