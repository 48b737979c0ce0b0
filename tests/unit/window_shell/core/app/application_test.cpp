// The application on the hand-driven backend: start-up order, plug-ins,
// windows by label, close requests and veto, handles that outlive windows.
#include <atomic>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "harness.hpp"
#include "window_shell/core/app/label.hpp"
#include "window_shell/core/app/task_runtime.hpp"
#include "window_shell/core/app/texts.hpp"
#include "window_shell/core/app/window_builder.hpp"

namespace {

using namespace shell_test;

// The setup hook runs once, after the windows marked for creation exist. A window declared with
// create set to false is not built at start-up.
TEST(start_up, builds_created_windows_in_order_then_runs_the_hook_once) {
  auto b = builder();
  std::vector<std::string> seen_by_hook;
  int hook_runs = 0;
  zs::set_setup_hook(b, [&](zs::app_handle& app) {
    ++hook_runs;
    // The hook reads the labels from inside the hook, so this records which windows exist at the
    // moment it runs.
    seen_by_hook = zs::all_window_labels(app);
    return zs::success();
  });
  auto r = start(std::move(b), context_with({window("main"), window("later", false), window("second")}));
  ASSERT_TRUE(r.app);
  EXPECT_EQ(hook_runs, 1);
  // Sorting means only the set of labels is checked, not the order all_window_labels returns them
  // in.
  std::sort(seen_by_hook.begin(), seen_by_hook.end());
  EXPECT_EQ(seen_by_hook, (std::vector<std::string>{"main", "second"}));
  EXPECT_EQ(r.backend->window("later"), nullptr);
  r.app->start();  // a second start does nothing
  EXPECT_EQ(hook_runs, 1);
  EXPECT_FALSE(r.backend->ended());
}

TEST(start_up, a_failing_window_or_hook_ends_the_loop_with_101) {
  struct row {
    const char* name;
    std::vector<zs::window_settings> windows;
    bool hook_fails;
  };
  // A label with a blank is invalid. A repeated "main" hits the taken-label check. The third row
  // has valid windows but a hook that returns an error.
  const row rows[] = {
      {"bad label", {window("main"), window("has blank")}, false},
      {"taken label", {window("main"), window("main")}, false},
      {"hook fails", {window("main")}, true},
  };
  for (const auto& r : rows) {
    auto b = builder();
    bool hook_ran = false;
    zs::set_setup_hook(b, [&](zs::app_handle&) -> zs::status {
      hook_ran = true;
      if (r.hook_fails) return zs::error{"no flag"};
      return zs::success();
    });
    // Setup failures are reported on stderr with the setup_failed text and ": " in front of the
    // reason, so stderr is captured to check that prefix.
    testing::internal::CaptureStderr();
    auto app = start(std::move(b), context_with(r.windows));
    const auto err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(app.app) << r.name;
    // Each kind of setup failure still yields an application object, but its loop has ended with
    // exit code 101.
    EXPECT_EQ(app.app->exit_code(), 101) << r.name;
    EXPECT_TRUE(app.backend->ended()) << r.name;
    EXPECT_NE(err.find(std::string(zs::text::setup_failed) + ": "), std::string::npos) << r.name << err;
    EXPECT_EQ(hook_ran, r.hook_fails) << r.name;  // a failed window stops before the hook
  }
}

struct recording_plugin final : zs::plugin {
  recording_plugin(std::string n, std::vector<std::string>& log, bool fail = false)
      : name_(std::move(n)), log_(log), fail_(fail) {}
  std::string name() const override { return name_; }
  zs::status initialize(zs::app_handle&, const nlohmann::json& config) override {
    // A plug-in without settings receives a null JSON value, which dumps as "null".
    log_.push_back(name_ + ":" + config.dump());
    if (fail_) return zs::error{name_ + " refused"};
    return zs::success();
  }
  std::optional<std::string> startup_script() const override { return "/*" + name_ + "*/"; }
  std::string name_;
  std::vector<std::string>& log_;
  bool fail_;
};

// Built-in plug-ins initialize before the appended ones, and the appended ones run in append
// order. The first refusal stops the build, so "opener" never logs.
TEST(plugins, built_ins_first_then_the_list_each_with_its_settings_stopping_at_a_failure) {
  std::vector<std::string> log;
  auto b = builder();
  b.builtin_plugins.push_back(std::make_unique<recording_plugin>("window", log));
  zs::append_plugin(b, std::make_unique<recording_plugin>("os", log));
  zs::append_plugin(b, std::make_unique<recording_plugin>("dialog", log, true));
  zs::append_plugin(b, std::make_unique<recording_plugin>("opener", log));
  auto context = context_with({window("main")});
  // Settings are looked up by plug-in name; only "os" gets a value here.
  context.plugin_settings["os"] = {{"k", 1}};
  zs::testing::test_backend backend;
  // The test calls build directly instead of the harness's start, because start expects success
  // and here the failure itself is inspected.
  auto built = zs::application::build(std::move(b), std::move(context), backend, {});
  ASSERT_FALSE(built.ok());
  EXPECT_EQ(built.failure().text, "dialog refused");
  EXPECT_EQ(log, (std::vector<std::string>{"window:null", "os:{\"k\":1}", "dialog:null"}));
}

// Expected layout: the marker, the labels JSON, the path values, then the two plug-in scripts in
// append order, then the three context scripts in the order given. 3 + 2 + 3 = 8.
TEST(page_scripts, every_window_gets_marker_labels_plugin_scripts_then_context_scripts) {
  std::vector<std::string> log;
  auto b = builder();
  zs::append_plugin(b, std::make_unique<recording_plugin>("os", log));
  zs::append_plugin(b, std::make_unique<recording_plugin>("opener", log));
  auto context = context_with({window("main")});
  // The context scripts are deliberately not in plug-in order, which shows they are copied as
  // given.
  context.plugin_scripts = std::vector<std::string_view>{"/*dialog page*/", "/*opener page*/", "/*os page*/"};
  auto r = start(std::move(b), std::move(context));
  const auto* main = r.backend->window("main");
  ASSERT_NE(main, nullptr);
  const auto& s = main->startup_scripts;
  ASSERT_EQ(s.size(), 8u);
  EXPECT_NE(s[0].find("__ZOLVI_SHELL__"), std::string::npos);
  EXPECT_NE(s[1].find(R"({"webview":"main","window":"main"})"), std::string::npos);
  // The built-in path plug-in's values come before the other plug-ins' scripts.
  EXPECT_NE(s[2].find(R"({"delimiter":":","sep":"/"})"), std::string::npos) << s[2];
  EXPECT_EQ(std::vector<std::string>(s.begin() + 3, s.end()),
            (std::vector<std::string>{"/*os*/", "/*opener*/", "/*dialog page*/", "/*opener page*/", "/*os page*/"}));
}

// Each row starts a fresh application with the given origin and checks the address its first
// window loads.
TEST(windows, first_address_resolves_against_either_origin) {
  struct row {
    const char* origin;
    zs::page_address url;
    const char* expected;
  };
  // "index.html" and "" both map to the origin root, and a query or a sub-path is appended to it.
  // A full https address inside application_path is used unchanged, as is an external_address
  // under either origin.
  const row rows[] = {
      {"zolvi://localhost", zs::application_path{"index.html"}, "zolvi://localhost/"},
      {"zolvi://localhost", zs::application_path{""}, "zolvi://localhost/"},
      {"zolvi://localhost", zs::application_path{"?time=5"}, "zolvi://localhost/?time=5"},
      {"zolvi://localhost", zs::application_path{"pages/a.html"}, "zolvi://localhost/pages/a.html"},
      {"http://zolvi.localhost", zs::application_path{"index.html"}, "http://zolvi.localhost/"},
      {"http://zolvi.localhost", zs::application_path{"pages/a"}, "http://zolvi.localhost/pages/a"},
      {"http://zolvi.localhost", zs::application_path{"https://remote.example/x"}, "https://remote.example/x"},
      {"zolvi://localhost", zs::external_address{"https://remote.example/"}, "https://remote.example/"},
  };
  for (const auto& r : rows) {
    auto w = window("main");
    w.url = r.url;
    auto app = start(builder(), context_with({w}), r.origin);
    ASSERT_NE(app.backend->window("main"), nullptr) << r.expected;
    EXPECT_EQ(app.backend->window("main")->address, r.expected);
  }
}

TEST(windows, bad_builds_give_their_error_and_build_nothing) {
  auto r = start(builder(), context_with({window("main")}));
  auto app = r.handle();
  // The helper starts from a default window with the given label and applies one change to it.
  auto with = [](std::string label, auto change) {
    auto w = window(std::move(label));
    change(w);
    return w;
  };
  struct row {
    zs::window_settings settings;
    std::string error;
  };
  // Rows with an empty error check only that the build failed, not its text. Those rows are a
  // data: address and an https address with no host.
  const row rows[] = {
      {window("main"), zs::text::label_taken("main")},
      {window("two words"), zs::text::label_invalid("two words")},
      {with("child", [](auto& w) { w.parent = "nobody"; }), "window not found"},
      {with("data", [](auto& w) { w.url = zs::application_path{"data:text/html,hi"}; }), ""},
      {with("nohost", [](auto& w) { w.url = zs::application_path{"https://"}; }), ""},
  };
  for (const auto& row : rows) {
    auto built = zs::build_window_from_settings(app, row.settings);
    ASSERT_FALSE(built.ok()) << row.settings.label;
    if (!row.error.empty()) {
      EXPECT_EQ(built.failure().text, row.error);
    }
    // A failed build must leave no label registered behind it.
    EXPECT_EQ(zs::all_window_labels(app), std::vector<std::string>{"main"}) << row.settings.label;
  }
  EXPECT_EQ(r.backend->window("main")->settings.label, "main");  // the open window is untouched
}

TEST(windows, parent_and_the_standard_builder_defaults) {
  auto r = start(builder(), context_with({window("main")}));
  // An empty address resolves to the origin root, as the last check of this block shows.
  auto b = zs::new_window_builder(r.handle(), "opened", "");
  zs::set_window_title(b, "");
  zs::set_initial_size(b, 900.0, 600.0);
  zs::set_developer_tools(b, false);
  ASSERT_TRUE(zs::build_window(std::move(b)).ok());
  const auto* opened = r.backend->window("opened");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->settings.title, "");
  EXPECT_EQ(opened->settings.width, 900.0);
  EXPECT_EQ(opened->settings.devtools, std::optional<bool>(false));
  // These are defaults that the builder's setters did not touch.
  EXPECT_TRUE(opened->settings.resizable);
  EXPECT_FALSE(opened->settings.center);
  EXPECT_EQ(opened->address, "zolvi://localhost/");

  auto child = window("child");
  child.parent = "main";
  ASSERT_TRUE(zs::build_window_from_settings(r.handle(), child).ok());
  EXPECT_EQ(r.backend->window("child")->parent_label, "main");
}

// Eight worker tasks race to build a window with the same label. Each writes only its own slot of
// the pre-sized errors vector, so no lock is needed.
TEST(windows, a_build_from_a_worker_is_registered_at_once_and_created_on_the_loop) {
  auto r = start(builder(), context_with({window("main")}));
  auto app = r.handle();
  std::atomic<int> succeeded{0};
  std::vector<std::string> errors(8);
  std::vector<zs::join_handle> tasks;
  for (int i = 0; i < 8; ++i) {
    tasks.push_back(zs::spawn_task([&, i] {
      auto built = zs::build_window(zs::new_window_builder(app, "same", "index.html"));
      if (built.ok())
        ++succeeded;
      else
        errors[i] = built.failure().text;
    }));
  }
  for (auto& t : tasks) t.wait();
  EXPECT_EQ(succeeded, 1);  // the label test and the registration are one step
  for (const auto& e : errors)
    if (!e.empty()) {
      // Every task that lost the race failed on the taken label and on nothing else.
      EXPECT_EQ(e, zs::text::label_taken("same"));
    }
  // The label is registered on the worker thread at build time. The backend window appears only
  // when the loop runs its queued work.
  ASSERT_TRUE(zs::find_window_by_label(app, "same"));
  EXPECT_EQ(r.backend->window("same"), nullptr);  // not created before the loop runs
  r.pump();
  EXPECT_NE(r.backend->window("same"), nullptr);
}

// Both handlers see a close request even when the first one vetoes it. A single veto is enough to
// keep the window open.
TEST(close, every_handler_sees_the_request_and_one_veto_keeps_the_window) {
  auto b = builder();
  std::vector<std::string> calls;
  bool veto = true;
  zs::add_window_event_handler(b, [&](const zs::app_window& w, zs::window_event& e) {
    if (std::holds_alternative<zs::close_requested>(e)) {
      calls.push_back("first:" + w.label());
      if (veto) zs::veto_close_request(e);
    }
  });
  zs::add_window_event_handler(b, [&](const zs::app_window& w, zs::window_event& e) {
    if (std::holds_alternative<zs::close_requested>(e)) calls.push_back("second:" + w.label());
    if (std::holds_alternative<zs::window_destroyed>(e)) calls.push_back("destroyed:" + w.label());
  });
  auto r = start(std::move(b), context_with({window("main"), window("chat")}));
  // A user close runs the handlers synchronously, so the calls are visible right away.
  ASSERT_TRUE(r.backend->user_close("chat"));
  EXPECT_EQ(calls, (std::vector<std::string>{"first:chat", "second:chat"}));
  EXPECT_TRUE(zs::find_window_by_label(r.handle(), "chat"));

  veto = false;
  calls.clear();
  auto chat = *zs::find_window_by_label(r.handle(), "chat");
  // A programmatic close request is queued even when made from the loop thread, so it only takes
  // effect on pump.
  ASSERT_TRUE(zs::request_window_close(chat).ok());
  EXPECT_TRUE(calls.empty());  // posted, also from the loop thread
  r.pump();
  // Without a veto, the window is destroyed after both handlers have seen the request, and the
  // destroyed event reaches the second handler.
  EXPECT_EQ(calls, (std::vector<std::string>{"first:chat", "second:chat", "destroyed:chat"}));
  EXPECT_FALSE(zs::find_window_by_label(r.handle(), "chat"));
  // The copied handle now reports that its window is gone.
  EXPECT_FALSE(chat.exists());
  EXPECT_FALSE(r.backend->ended());  // main is still open
}

// Closing the only window ends the loop with exit code 0. After that, every handle operation and
// every post fails with the event_loop_closed text.
TEST(close, the_last_window_ends_the_loop_with_0_and_later_requests_fail) {
  auto r = start(builder(), context_with({window("main")}));
  auto main = *zs::find_window_by_label(r.handle(), "main");
  ASSERT_TRUE(r.backend->user_close("main"));
  EXPECT_TRUE(r.backend->ended());
  EXPECT_EQ(r.app->exit_code(), 0);

  const std::string closed(zs::text::event_loop_closed);
  EXPECT_EQ(zs::restore_window(main).failure().text, closed);
  EXPECT_EQ(zs::focus_window(main).failure().text, closed);
  EXPECT_EQ(zs::request_window_close(main).failure().text, closed);
  EXPECT_EQ(r.handle().post([] {}).failure().text, closed);
  // A build started from a worker after the end also fails, and it registers no label.
  auto late = zs::spawn_task([app = r.handle()] {
    auto built = zs::build_window(zs::new_window_builder(app, "late", "index.html"));
    EXPECT_FALSE(built.ok());
  });
  late.wait();
  EXPECT_TRUE(zs::all_window_labels(r.handle()).empty());
}

// An exception from a close handler is written to stderr as its what() text plus a newline. It
// ends the loop with exit code 101, and the window is not destroyed.
TEST(close, a_failing_handler_ends_the_loop_with_101_and_keeps_the_window) {
  auto b = builder();
  zs::add_window_event_handler(b, [](const zs::app_window&, zs::window_event& e) {
    if (std::holds_alternative<zs::close_requested>(e)) throw std::runtime_error("lock poisoned");
  });
  auto r = start(std::move(b), context_with({window("main"), window("chat")}));
  testing::internal::CaptureStderr();
  r.backend->user_close("chat");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "lock poisoned\n");
  EXPECT_TRUE(r.backend->ended());
  EXPECT_EQ(r.app->exit_code(), 101);
  EXPECT_FALSE(r.backend->window("chat")->destroyed);
}

// A handle refers to one particular window, not to its label. Operations on a closed window's
// handle report success but change nothing.
TEST(handles, a_copy_outlives_its_window_and_then_finds_no_window) {
  auto r = start(builder(), context_with({window("main"), window("other")}));
  auto other = *zs::find_window_by_label(r.handle(), "other");
  r.backend->user_close("other");
  ASSERT_FALSE(other.exists());
  // Taken by the loop, then dropped there: nothing to act on.
  EXPECT_TRUE(zs::restore_window(other).ok());
  EXPECT_TRUE(zs::request_window_close(other).ok());
  EXPECT_TRUE(other.evaluate_script("1").ok());
  r.pump();
  // The restore that was queued found no window, so the count stays at 0.
  EXPECT_EQ(r.backend->window("other")->restore_count, 0);
  // A new window may take the label again; the old handle stays stale.
  ASSERT_TRUE(zs::build_window_from_settings(r.handle(), window("other")).ok());
  EXPECT_FALSE(other.exists());
  EXPECT_TRUE(zs::find_window_by_label(r.handle(), "other")->exists());
}

// Restore and focus are both queued from a worker, in call order. Nothing changes until the loop
// runs them.
TEST(handles, restore_is_queued_before_focus_and_focus_needs_a_shown_window) {
  auto r = start(builder(), context_with({window("main"), window("chat")}));
  r.backend->minimize("chat");
  auto chat = *zs::find_window_by_label(r.handle(), "chat");
  auto task = zs::spawn_task([&] {
    EXPECT_TRUE(zs::restore_window(chat).ok());
    EXPECT_TRUE(zs::focus_window(chat).ok());
  });
  task.wait();
  // After the task has finished but before the pump, the window is still minimized.
  EXPECT_TRUE(r.backend->window("chat")->minimized);
  r.pump();
  EXPECT_FALSE(r.backend->window("chat")->minimized);
  EXPECT_TRUE(r.backend->window("chat")->focused);
  EXPECT_FALSE(r.backend->window("main")->focused);

  // Focus alone does not un-minimise.
  r.backend->minimize("main");
  // Focus on a minimized window neither restores it nor gives it focus.
  ASSERT_TRUE(zs::focus_window(*zs::find_window_by_label(r.handle(), "main")).ok());
  r.pump();
  EXPECT_TRUE(r.backend->window("main")->minimized);
  EXPECT_FALSE(r.backend->window("main")->focused);
}

// State registered through the hook's app handle is reached through any other handle. One handle
// here comes from a window and one from the application, and both return the same shared pointer.
TEST(state, registered_values_are_reachable_through_every_handle) {
  struct flag {
    bool value = false;
  };
  auto b = builder();
  zs::set_setup_hook(b, [](zs::app_handle& app) {
    app.register_state(std::make_shared<flag>());
    return zs::success();
  });
  auto r = start(std::move(b), context_with({window("main")}));
  auto through_window = zs::find_window_by_label(r.handle(), "main")->app();
  ASSERT_TRUE(through_window.get_managed_state<flag>());
  EXPECT_EQ(through_window.get_managed_state<flag>(), r.handle().get_managed_state<flag>());
}

// A page message reaches the installed router together with the window that sent it. Here the
// reply is sent from another task.
TEST(page_messages, reach_the_installed_router_with_the_calling_webview) {
  auto b = builder();
  std::string seen;
  b.page_messages = [&](const zs::app_window& webview, nlohmann::json request, zs::page_reply reply) {
    seen = webview.label() + ":" + request["cmd"].get<std::string>();
    // Waiting on the task makes sure the reply is recorded before the test reads the backend's
    // replies.
    zs::spawn_task([reply] { reply(zs::page_command_answer::success(nullptr)); }).wait();
  };
  auto r = start(std::move(b), context_with({window("main")}));
  r.backend->page_post("main", {{"cmd", "get_tauri_key"}});
  EXPECT_EQ(seen, "main:get_tauri_key");
  // Each reply is recorded as the webview's label paired with the answer.
  const auto replies = r.backend->replies();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].first, "main");
  EXPECT_TRUE(replies[0].second.ok);
}

}  // namespace
