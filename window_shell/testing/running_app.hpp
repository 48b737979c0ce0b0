// The real application as the test programs that drive real web views run
// it: the builder every application starts from, with the page scripts the
// program chose, run on a backend the program's main made, until a handler
// ends the run or the last window closes. Records go to the standard output as
// one JSON object a line, which is what the drivers read.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "window_shell/core/app/app_builder.hpp"
#include "window_shell/core/app/backend.hpp"
#include "window_shell/core/app/page_scripts.hpp"
#include "window_shell/core/app/shell_config.hpp"
#include "window_shell/core/base/result.hpp"
#include "window_shell/core/window_settings/window_settings.hpp"

namespace zs::testing {

// Any thread: each record is one whole line, never interleaved with another.
void write_record(const nlohmann::json& record);

// Flushes both streams and leaves at once: worker threads may still wait on
// the standard input, and waiting for them would never end.
[[noreturn]] void end_run(int code);

// Each window's options as window_settings, in order, a window that names no
// title taking `default_title`; fails with "window LABEL: REASON" for the
// first one that cannot be read.
result<std::vector<window_settings>> read_windows(const std::vector<nlohmann::json>& options,
                                                  std::string_view default_title);

// A harness's command line. Each flag takes one value: `--pages FOLDER` (the
// test pages, "." when not given), `--remote-pattern PATTERN` (a remote page
// pattern the harness admits), `--veto-once LABEL` (a window whose first
// close request is refused) and `--window OPTIONS` (one window's options as a
// JSON object; once a window, in order). A harness reads what it uses. A
// window that names no title takes `default_title`.
struct harness_arguments {
  std::string pages = ".";
  std::string remote_pattern;
  std::string veto_once;
  std::vector<window_settings> windows;
};

// Fails with the first argument it cannot read.
result<harness_arguments> read_harness_arguments(int argc, char** argv, std::string_view default_title);

// The harness's arguments, or the reason on the standard error and exit code 2.
harness_arguments harness_arguments_or_exit(int argc, char** argv, std::string_view default_title);

struct running_app {
  // Set the program's own handlers, plug-ins and hooks here before run.
  app_builder builder;

  // Shows `windows` instead of the configuration's, then ends the process
  // with the application's exit code, or with 101 and the reason on the
  // standard error when it cannot run.
  [[noreturn]] void run(shell_config config, std::vector<window_settings> windows, backend& platform) &&;
};

result<running_app> new_running_app(std::shared_ptr<const page_script_source> page_scripts);

}  // namespace zs::testing
