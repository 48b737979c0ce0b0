// The three plug-ins on the hand-driven backend, in an application of the real
// context (its access list included), with recording stand-ins for the
// dialogs and the openers.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/test_app.hpp"
#include "tests/support/text_of.hpp"
#include "window_shell/builder/new_app_builder.hpp"
#include "window_shell/core/app/application.hpp"
#include "window_shell/core/bridge/command_bridge.hpp"
#include "window_shell/gtk/glib_system_facts.hpp"
#include "window_shell/plugins/dialog/dialog_plugin.hpp"
#include "window_shell/plugins/opener/opener_plugin.hpp"
#include "window_shell/plugins/os/os_plugin.hpp"
#include "window_shell/testing/test_backend.hpp"

namespace plugins_test {

// One message dialog request kept with the callback it came with; a test answers the dialog by
// invoking that callback itself.
struct recorded_box {
  zs::dialog_request request;
  zs::dialog_callback callback;
};

// Takes the place of the message dialog facility: nothing is shown, and each request is appended
// to `shown` under `mutex`, which a test should also hold while reading `shown`.
class recording_message_dialogs final : public zs::message_dialog_facility {
 public:
  explicit recording_message_dialogs(std::string title) : message_dialog_facility(std::move(title)) {}
  void show_message_dialog(zs::dialog_request request, zs::dialog_callback callback) override {
    std::lock_guard lock(mutex);
    shown.push_back({std::move(request), std::move(callback)});
  }
  std::mutex mutex;
  std::vector<recorded_box> shown;
};

// One file dialog request kept with its callback, for the test to answer later.
struct recorded_chooser {
  zs::file_dialog_request request;
  zs::file_dialog_callback callback;
};

// Shows no file chooser; each request and callback is appended to `shown` under `mutex`.
class recording_file_dialogs final : public zs::file_dialog_facility {
 public:
  void show_file_dialog(zs::file_dialog_request request, zs::file_dialog_callback callback) override {
    std::lock_guard lock(mutex);
    shown.push_back({std::move(request), std::move(callback)});
  }
  std::mutex mutex;
  std::vector<recorded_chooser> shown;
};

// Records each address handed to it instead of opening it. Both entry points go through note, and
// an open with the default handler is recorded with no program.
class recording_url_opener final : public zs::url_opener {
 public:
  zs::status open_with_default_handler(std::string address) override { return note(std::move(address), {}); }
  zs::status open_with_program(std::string address, const std::string& program) override {
    return note(std::move(address), program);
  }
  // The address is recorded before `failure` is checked, so when `failure` holds a text the open
  // is still listed and then answers an error carrying that text.
  zs::status note(std::string address, std::optional<std::string> program) {
    std::lock_guard lock(mutex);
    opened.emplace_back(std::move(address), std::move(program));
    if (failure) return zs::error{*failure};
    return zs::success();
  }
  std::mutex mutex;
  std::vector<std::pair<std::string, std::optional<std::string>>> opened;
  std::optional<std::string> failure;
};

// Records each call as its kind, the path and, for open_path only, the program, and reports
// success every time.
class recording_path_opener final : public zs::path_opener {
 public:
  zs::status open_path(const std::string& path, const std::optional<std::string>& program) override {
    std::lock_guard lock(mutex);
    calls.push_back({"open_path", path, program});
    return zs::success();
  }
  zs::status reveal_item_in_dir(const std::string& path) override {
    std::lock_guard lock(mutex);
    calls.push_back({"reveal_item_in_dir", path, {}});
    return zs::success();
  }
  struct call {
    std::string what, path;
    std::optional<std::string> program;
  };
  std::mutex mutex;
  std::vector<call> calls;
};

// Appends the OS, dialog and opener plug-ins, in that order, to a fresh builder. It starts the
// application through test_app::start and keeps the page key. `boxes` is filled only from inside
// the dialog plug-in's factory; `choosers`, `urls` and `paths` exist before the build and are
// handed to the plug-ins, so the test reads what the plug-ins asked for.
struct fixture {
  std::unique_ptr<zs::testing::test_backend> backend;
  std::shared_ptr<zs::application> app;
  std::string key;
  std::shared_ptr<recording_message_dialogs> boxes;
  std::shared_ptr<recording_file_dialogs> choosers = std::make_shared<recording_file_dialogs>();
  std::shared_ptr<recording_url_opener> urls = std::make_shared<recording_url_opener>();
  std::shared_ptr<recording_path_opener> paths = std::make_shared<recording_path_opener>();
  std::string default_title;

  // `facts`: whether the backend has the system's facts to give (GLib's).
  explicit fixture(std::string origin = "zolvi://localhost", bool facts = true) {
    auto made = zs::new_app_builder();
    EXPECT_TRUE(made.ok());
    auto builder = std::move(made.value());
    zs::append_plugin(builder, zs::init_os_plugin());
    // Both factories capture `this`. `boxes` and `default_title` stay empty until the dialog
    // plug-in calls the first factory with its title.
    zs::append_plugin(builder, zs::make_dialog_plugin(
                                   [this](zs::app_handle, std::string title) {
                                     default_title = title;
                                     boxes = std::make_shared<recording_message_dialogs>(title);
                                     return boxes;
                                   },
                                   [this](zs::app_handle) { return choosers; }));
    zs::append_plugin(builder, zs::make_opener_plugin(true, urls, paths));
    backend = std::make_unique<zs::testing::test_backend>(std::move(origin));
    // With `facts` false, `given_facts` is left unset, so tests can see how commands behave on a
    // backend that has no system facts.
    if (facts) backend->given_facts = zs::gtk::make_glib_system_facts();
    app = test_app::start(std::move(builder), *backend);
    key = app->page_call_key();
  }

  nlohmann::json message(const std::string& cmd, nlohmann::json payload = nlohmann::json::object()) const {
    return test_app::page_message(cmd, std::move(payload));
  }

  // Snapshot of the reply count; pass it to answers_from as `before` so only later replies are
  // returned.
  std::size_t reply_count() const { return backend->replies().size(); }

  // Runs the loop until `count` answers have arrived in all, for at most five
  // seconds (commands that run on the task runtime answer from a worker).
  std::vector<zs::page_command_answer> answers_from(std::size_t before, std::size_t count = 1) {
    // Polls in 2 ms steps: run the loop's pending work, then check the count. Example: with before
    // = 3 and count = 1, it stops at the fourth reply or after five seconds, whichever comes
    // first.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (backend->replies().size() < before + count && std::chrono::steady_clock::now() < deadline) {
      backend->run_pending();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A last pass collects replies whose work was queued just before the loop stopped. Everything
    // after `before` is returned, which can be more or fewer than `count`.
    backend->run_pending();
    std::vector<zs::page_command_answer> out;
    const auto all = backend->replies();
    for (auto i = before; i < all.size(); ++i) out.push_back(all[i].second);
    return out;
  }

  // Posts a call from the window's page and gives its one answer.
  zs::page_command_answer one(const nlohmann::json& request, const std::string& label = "main") {
    // The count is taken before posting, so only this call's replies are returned; answers_from
    // also waits for answers that come from a worker.
    const auto before = reply_count();
    backend->page_post(label, request);
    backend->run_pending();
    auto answers = answers_from(before);
    EXPECT_EQ(answers.size(), 1u) << request.dump();
    // With no answer this returns a failure, so callers can read the body without checking for
    // emptiness.
    return answers.empty() ? zs::page_command_answer::failure("no answer") : answers.front();
  }

  // Posts a call whose answer is not expected yet (a dialog still open).
  void post(const nlohmann::json& request, const std::string& label = "main") {
    // Runs the loop once and returns without collecting replies; a later answers_from call can
    // collect them once the dialog is answered.
    backend->page_post(label, request);
    backend->run_pending();
  }

  // Hands a command straight to a plug-in, past the access gate, for the
  // commands that the gate refuses to every page.
  zs::page_command_answer direct(const std::string& plugin, const std::string& command, nlohmann::json arguments) {
    // The responder may run on another thread, so the answer is written and read under the local
    // mutex.
    auto slot = std::make_shared<zs::answer_slot>();
    std::mutex mutex;
    std::optional<zs::page_command_answer> answer;
    slot->responder = [&](zs::page_command_answer a) {
      std::lock_guard lock(mutex);
      answer = std::move(a);
    };
    zs::page_command_request request;
    // The same "plugin:<name>|<command>" form a page message carries, while the plug-in itself
    // receives only the bare command.
    request.command_name = "plugin:" + plugin + "|" + command;
    request.arguments = std::move(arguments);
    // Requires a window labelled "main"; the optional from find_window is dereferenced without a
    // check.
    request.caller = *app->find_window("main");
    request.channel = zs::answer_channel{request.caller, request.command_name, 1, 2, slot};
    // Expects the plug-in to report that it took the command; the answer itself arrives through
    // the slot's responder.
    EXPECT_TRUE(app->find_plugin(plugin)->handle_command(command, request));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The lock covers only the check, so it is not held while sleeping; after five seconds without
    // an answer this gives the "no answer" failure.
    for (;;) {
      {
        std::lock_guard lock(mutex);
        if (answer) return *answer;
      }
      if (std::chrono::steady_clock::now() > deadline) return zs::page_command_answer::failure("no answer");
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
};

using test_support::text_of;

}  // namespace plugins_test
