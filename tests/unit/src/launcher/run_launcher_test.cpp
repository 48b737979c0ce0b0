// What the launcher registers, and how its start fails: each start-up failure
// reached through run_launcher itself, with only the failing piece replaced.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "context/app_context/app_context.hpp"
#include "context/app_context/app_identifier.hpp"
#include "src/launcher/close_confirmation.hpp"
#include "src/launcher/close_flag.hpp"
#include "src/launcher/page_commands.hpp"
#include "src/launcher/run_launcher.hpp"
#include "src/launcher/sized_thread.hpp"
#include "window_shell/builder/new_app_builder.hpp"
#include "window_shell/core/app/application.hpp"
#include "window_shell/core/base/random_source.hpp"
#include "window_shell/page_scripts/library_page_scripts.hpp"
#include "window_shell/testing/test_backend.hpp"
#include "zs/page_scripts.hpp"

namespace {

using event_handler_fn = void (*)(const zs::app_window&, zs::window_event&);
using setup_fn = zs::status (*)(zs::app_handle&);
using command_fn = bool (*)(zs::page_command_request);

// The builder's contents as lines, in the builder's own order.
std::vector<std::string> registered(const zs::app_builder& builder) {
  std::vector<std::string> lines;
  for (const auto& plugin : builder.plugins) {
    std::string line = "plug-in " + plugin->name();
    // The opener's link-click script is told apart by comparing it with
    // zs::page_scripts::opener_startup; any other script is only marked as present.
    if (auto script = plugin->startup_script()) {
      line += *script == zs::page_scripts::opener_startup ? ", with the link-click script" : ", with a start-up script";
    }
    lines.push_back(line);
  }
  for (const auto& handler : builder.window_event_handlers) {
    // target returns non-null only when the std::function holds a plain function pointer of
    // exactly this type, so a lambda or any other handler reads as "another".
    auto* fn = handler.target<event_handler_fn>();
    lines.push_back(fn && *fn == &zolvi::handle_window_event ? "window events: handle_window_event"
                                                             : "window events: another handler");
  }
  auto* setup = builder.setup.target<setup_fn>();
  lines.push_back(setup && *setup == &zolvi::register_close_flag ? "set-up hook: register_close_flag"
                                                                 : "set-up hook: another");
  auto* commands = builder.page_commands.target<command_fn>();
  lines.push_back(commands && *commands == &zolvi::dispatch_launcher_command
                      ? "page commands: dispatch_launcher_command"
                      : "page commands: another handler");
  lines.push_back(builder.page_scripts == zs::page_scripts::library_source() ? "page scripts: the library's"
                                                                             : "page scripts: others");
  return lines;
}

TEST(assemble_launcher, registers_the_three_plugins_in_order_and_the_launchers_handlers) {
  auto assembled = zolvi::assemble_launcher();
  ASSERT_TRUE(assembled.ok()) << assembled.failure().text;
  const std::vector<std::string> expected = {
      "plug-in os, with a start-up script",
      "plug-in dialog, with a start-up script",
      "plug-in opener, with the link-click script",
      "window events: handle_window_event",
      "set-up hook: register_close_flag",
      "page commands: dispatch_launcher_command",
      "page scripts: the library's",
  };
  EXPECT_EQ(registered(*assembled), expected);

  // The rest stays as the shell's builder makes it.
  auto fresh = zs::new_app_builder();
  ASSERT_TRUE(fresh.ok());
  std::vector<std::string> builtins, fresh_builtins;
  for (const auto& plugin : assembled->builtin_plugins) builtins.push_back(plugin->name());
  for (const auto& plugin : fresh->builtin_plugins) fresh_builtins.push_back(plugin->name());
  EXPECT_EQ(builtins, fresh_builtins);
  EXPECT_TRUE(assembled->page_messages);

  // Built, it gets its own page-call key, as any application does.
  zs::testing::test_backend first_backend, second_backend;
  // Both builds use the same config and identifier, so differing keys show that each build draws
  // its own.
  auto first = zs::application::build(std::move(assembled).value(), zolvi::shell_config_of(zolvi::build_app_context()),
                                      first_backend, {std::string(zolvi::app_identifier), true});
  auto second = zs::application::build(std::move(fresh).value(), zolvi::shell_config_of(zolvi::build_app_context()),
                                       second_backend, {std::string(zolvi::app_identifier), true});
  ASSERT_TRUE(first.ok()) << first.failure().text;
  ASSERT_TRUE(second.ok()) << second.failure().text;
  // The page-call key is 20 bytes long.
  EXPECT_EQ(first.value()->page_call_key().size(), 20u);
  EXPECT_NE(first.value()->page_call_key(), second.value()->page_call_key());
}

TEST(sized_thread, runs_the_work_on_a_named_thread_with_the_stack_asked_for) {
  for (std::size_t stack : {std::size_t(8 * 1024 * 1024), std::size_t(1024 * 1024)}) {
    std::size_t seen = 0;
    // A 16-byte buffer: pthread_getname_np needs room for 15 name bytes and the terminator.
    char name[16] = {};
    auto thread = zolvi::sized_thread::start("zolvi-context-and-more", stack, [&] {
      pthread_attr_t attributes;
      ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
      // Reads the stack size the running thread actually got, which must equal the size asked for.
      pthread_attr_getstacksize(&attributes, &seen);
      pthread_attr_destroy(&attributes);
      pthread_getname_np(pthread_self(), name, sizeof name);
    });
    ASSERT_TRUE(thread.ok()) << thread.failure().text;
    thread->join();
    EXPECT_EQ(seen, stack);
    EXPECT_STREQ(name, "zolvi-context-a");  // the system keeps 15 bytes
  }
  // A size the system refuses gives its reason.
  auto refused = zolvi::sized_thread::start("tiny", 1, [] {});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.failure().text, "Invalid argument");
}

// A backend whose event loop cannot be made: the build fails there.
class backend_without_loop final : public zs::backend {
 public:
  const std::string& origin() const override { return origin_; }
  zs::status init(zs::backend_host&, const zs::backend_options&) override {
    // Fails in init, so a build on this backend stops before any loop is run.
    return zs::error{"the display cannot be opened"};
  }
  // Aborts instead of returning, so reaching the loop would end a death test with a signal rather
  // than exit code 101.
  void run(std::function<void()>) override { std::abort(); }
  void quit() override {}
  bool post(std::function<void()>) override { return false; }
  bool on_loop_thread() const override { return true; }
  zs::result<std::unique_ptr<zs::native_window>> create_window(zs::window_record&, const zs::window_spec&) override {
    return zs::error{"no windows"};
  }
  std::vector<std::string> unapplied_settings(const zs::window_settings&) const override { return {}; }
  // The page-call key is drawn before the loop is asked for; any bytes do.
  zs::random_source& random() const override { return random_; }

 private:
  class fixed_random final : public zs::random_source {
   public:
    bool fill(std::span<unsigned char> bytes) override {
      // Every byte is 7; the key's value plays no part in these tests.
      std::fill(bytes.begin(), bytes.end(), static_cast<unsigned char>(7));
      return true;
    }
  };
  std::string origin_ = "zolvi://localhost";
  mutable fixed_random random_;
};

// Starts the context thread as run_launcher would, after checking that it
// asks for the context thread's name and 8 MiB; anything else ends with 3.
zs::result<zolvi::sized_thread> checked_start(const std::string& name, std::size_t stack, std::function<void()> work) {
  // Exit code 3 differs from the 101 the tests expect, so a wrong thread name or stack size shows
  // up as a failed exit-code check.
  if (name != "zolvi-context" || stack != 8u * 1024 * 1024) std::_Exit(3);
  return zolvi::sized_thread::start(name, stack, std::move(work));
}

TEST(run_launcher_death, each_start_up_failure_writes_its_text_and_ends_with_101) {
  // The threadsafe style re-runs the test binary for each death check, which suits a launcher that
  // starts threads before it fails.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  backend_without_loop platform;

  zolvi::start_up_pieces no_thread;
  // Thread creation is replaced with one that always fails, giving the 8MiB thread-creation text.
  no_thread.start_thread = [](const std::string&, std::size_t, std::function<void()>) {
    return zs::result<zolvi::sized_thread>(zs::error{"Resource temporarily unavailable"});
  };
  EXPECT_EXIT(zolvi::run_launcher(platform, no_thread), testing::ExitedWithCode(101),
              "^unable to create thread with 8MiB stack: Resource temporarily unavailable\n$");

  zolvi::start_up_pieces failing_context;
  failing_context.start_thread = &checked_start;
  // A dev_url without a scheme makes context building fail on the context thread. Two lines are
  // expected: the thread's failure line with the URL parser's reason, then the note that context
  // creation failed.
  failing_context.build_context = [] { return zolvi::build_app_context({.dev_url = "localhost/"}); };
  EXPECT_EXIT(zolvi::run_launcher(platform, failing_context), testing::ExitedWithCode(101),
              "^thread 'zolvi-context' failed: called `Result::unwrap\\(\\)` on an `Err` value: "
              "missing-scheme-non-relative-URL\n"
              "the generated application context failed during creation\n$");

  // Only the thread start is replaced. The context builds normally, so the failure comes from the
  // backend's init and is reported as a run error.
  zolvi::start_up_pieces real;
  real.start_thread = &checked_start;
  EXPECT_EXIT(zolvi::run_launcher(platform, real), testing::ExitedWithCode(101),
              "^error while running the application: the display cannot be opened\n$");
}

}  // namespace
