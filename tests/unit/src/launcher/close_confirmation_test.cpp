// The close confirmation across its threads: the handler on the loop, the
// confirmation task on the task runtime, the answer on a thread of the dialog
// facility. The test holds every dialog until it answers it and runs the loop
// by hand, so each ordering below is produced on purpose, not by timing.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "context/app_context/app_context.hpp"
#include "src/launcher/close_confirmation.hpp"
#include "tests/support/launcher_fixture.hpp"
#include "window_shell/builder/new_app_builder.hpp"
#include "window_shell/core/app/application.hpp"
#include "window_shell/core/app/texts.hpp"
#include "window_shell/core/window_settings/window_settings.hpp"
#include "window_shell/plugins/dialog/dialog_plugin.hpp"
#include "window_shell/testing/scripted_dialog.hpp"
#include "window_shell/testing/test_backend.hpp"

namespace {

using zs::testing::pressed_cancel;
using zs::testing::pressed_custom;
using zs::testing::scripted_dialog_facility;

const std::string asked = "--------- 请求关闭窗口";

// Registers the scripted facility ahead of the dialog plug-in's own, so the
// launcher's confirmation reaches the test (the first registration wins).
class scripted_dialog_plugin final : public zs::plugin {
 public:
  std::string name() const override { return "scripted-dialog"; }
  zs::status initialize(zs::app_handle& app, const nlohmann::json&) override {
    app.register_state<zs::message_dialog_facility>(std::make_shared<scripted_dialog_facility>(app));
    return zs::success();
  }
};

zs::window_settings window(std::string label) {
  zs::window_settings w;
  w.label = std::move(label);
  w.create = true;
  return w;
}

// The launcher with `main` and two windows of the service open.
struct launcher {
  std::unique_ptr<zs::testing::test_backend> backend;
  std::shared_ptr<zs::application> app;
  std::shared_ptr<scripted_dialog_facility> dialogs;
  std::shared_ptr<zolvi::close_confirmed> flag;

  // with_access: the launcher's own access list, for pages that call commands.
  explicit launcher(bool with_access = false) {
    zolvi::app_context context{};
    context.config.identity.identifier = zolvi::app_identifier;
    context.config.windows = {window("main"), window("manageWindow"), window("chatwindow")};
    if (with_access) context.access = zolvi::build_app_context().access;
    launcher_test::launcher_app started(std::make_unique<scripted_dialog_plugin>(), std::move(context));
    backend = std::move(started.backend);
    app = std::move(started.app);
    dialogs = std::dynamic_pointer_cast<scripted_dialog_facility>(
        app->handle().get_managed_state<zs::message_dialog_facility>());
    flag = app->handle().get_managed_state<zolvi::close_confirmed>();
  }

  bool open(const std::string& label) const { return app->find_window(label).has_value(); }
  bool flag_value() const { return flag->lock().value(); }

  // A close by the window manager, handled on the loop (this thread) at once.
  void close(const std::string& label) { ASSERT_TRUE(backend->user_close(label)) << label; }
  // Waits until the confirmation tasks have handed `count` dialogs in, then
  // lets the loop show them. Waiting after each close fixes which dialog
  // belongs to which window.
  void expect_dialogs(std::size_t count) {
    ASSERT_TRUE(dialogs->wait_for_requests(count)) << "expected " << count << " dialogs, got " << dialogs->requests();
    backend->run_pending();
    ASSERT_EQ(dialogs->shown(), count);
  }
  scripted_dialog_facility::outcome confirm(std::size_t dialog) {
    return dialogs->answer(dialog, pressed_custom("确认"));
  }
};

std::size_t count_lines(const std::string& output, const std::string& line) {
  std::size_t count = 0;
  for (std::size_t at = output.find(line + "\n"); at != std::string::npos; at = output.find(line + "\n", at + 1))
    ++count;
  return count;
}

TEST(close_confirmation, asks_off_the_loop_with_the_fixed_dialog_and_acts_only_on_its_ok_label) {
  launcher l;
  ASSERT_TRUE(l.dialogs && l.flag);
  const auto loop_thread = std::this_thread::get_id();

  testing::internal::CaptureStdout();
  l.close("manageWindow");
  EXPECT_TRUE(l.open("manageWindow"));  // held back at once, before anyone answers
  l.expect_dialogs(1);
  EXPECT_EQ(count_lines(testing::internal::GetCapturedStdout(), asked), 1u);

  zs::dialog_request shown = l.dialogs->request(0);
  EXPECT_EQ(shown.message, "确认关闭窗口");
  EXPECT_EQ(shown.title, "提示信息");
  EXPECT_EQ(shown.buttons.which, zs::dialog_buttons::kind::ok_cancel_custom);
  EXPECT_EQ(shown.buttons.ok_label, "确认");
  EXPECT_EQ(shown.buttons.cancel_label, "取消");
  EXPECT_EQ(shown.kind, zs::dialog_kind::info);
  EXPECT_FALSE(shown.owner.has_value());
  EXPECT_NE(l.dialogs->caller(0), loop_thread);  // the task ran on the runtime, not the loop

  // Every answer but the OK label leaves the window open and the flag alone;
  // the next close asks again.
  struct row {
    zs::button_answer pressed;
    const char* what;
  } refusals[] = {
      {pressed_custom("取消"), "取消"},
      {pressed_cancel(), "Esc, Alt+F4, the close box or a dialog that could not be shown"},
      {{zs::button_answer::kind::no, {}}, "no"},
  };
  std::size_t dialog = 0;
  for (const row& r : refusals) {
    if (dialog > 0) {
      l.close("manageWindow");
      l.expect_dialogs(dialog + 1);
    }
    auto outcome = l.dialogs->answer(dialog, r.pressed);
    EXPECT_FALSE(outcome.failure) << r.what;
    EXPECT_EQ(l.backend->run_pending(), 0u) << r.what;  // no close request was posted
    EXPECT_TRUE(l.open("manageWindow")) << r.what;
    EXPECT_FALSE(l.flag_value()) << r.what;
    ++dialog;
  }

  l.close("manageWindow");
  l.expect_dialogs(dialog + 1);
  auto outcome = l.confirm(dialog);
  EXPECT_FALSE(outcome.failure);
  EXPECT_NE(outcome.thread, loop_thread);
  EXPECT_TRUE(l.flag_value());  // set before the close request is even handled
  EXPECT_TRUE(l.open("manageWindow"));
  l.backend->run_pending();  // the confirmed window's own close request
  EXPECT_FALSE(l.open("manageWindow"));
  EXPECT_FALSE(l.flag_value());  // consumed by that request
  EXPECT_EQ(l.dialogs->requests(), dialog + 1);
}

TEST(close_confirmation, a_popup_of_a_page_closes_without_the_question_and_leaves_the_flag_alone) {
  launcher l;
  const std::string popup = l.backend->page_open("chatwindow", "zolvi://localhost/index.html");
  ASSERT_EQ(popup, "popup-1");
  testing::internal::CaptureStdout();
  l.close(popup);
  l.backend->run_pending();
  EXPECT_EQ(count_lines(testing::internal::GetCapturedStdout(), asked), 0u);
  EXPECT_FALSE(l.open(popup));
  EXPECT_EQ(l.dialogs->requests(), 0u);
  EXPECT_FALSE(l.flag_value());
  // Its opener is one of the application's windows and still asks.
  l.close("chatwindow");
  l.expect_dialogs(1);
  EXPECT_TRUE(l.open("chatwindow"));
}

TEST(close_confirmation, two_windows_answered_one_after_the_other_each_close_their_own) {
  launcher l;
  l.close("manageWindow");
  l.expect_dialogs(1);
  l.close("chatwindow");
  l.expect_dialogs(2);
  // The dialogs are independent: answer the later one first.
  l.confirm(1);
  l.backend->run_pending();
  EXPECT_FALSE(l.open("chatwindow"));
  EXPECT_TRUE(l.open("manageWindow"));
  l.backend->run_pending();
  l.confirm(0);
  l.backend->run_pending();
  EXPECT_FALSE(l.open("manageWindow"));
  EXPECT_FALSE(l.open("chatwindow"));
  EXPECT_TRUE(l.open("main"));
  EXPECT_FALSE(l.flag_value());
  EXPECT_EQ(l.dialogs->requests(), 2u);
}

TEST(close_confirmation, two_confirmations_before_the_loop_runs_serve_only_the_first_request) {
  launcher l;
  l.close("manageWindow");
  l.expect_dialogs(1);
  l.close("chatwindow");
  l.expect_dialogs(2);
  l.confirm(0);
  l.confirm(1);
  EXPECT_TRUE(l.flag_value());  // one flag, not a count

  testing::internal::CaptureStdout();
  l.backend->run_pending();
  const std::string output = testing::internal::GetCapturedStdout();
  // The first request handled passes and clears the flag; the other window's
  // is held back and asks again.
  EXPECT_FALSE(l.open("manageWindow"));
  EXPECT_TRUE(l.open("chatwindow"));
  EXPECT_EQ(count_lines(output, asked), 1u);
  l.expect_dialogs(3);
  EXPECT_FALSE(l.flag_value());

  l.confirm(2);
  l.backend->run_pending();
  EXPECT_FALSE(l.open("manageWindow"));
  EXPECT_FALSE(l.open("chatwindow"));
  EXPECT_EQ(l.dialogs->requests(), 3u);
}

TEST(close_confirmation, another_windows_close_between_the_answer_and_its_request_takes_the_confirmation) {
  launcher l;
  l.close("manageWindow");
  l.expect_dialogs(1);
  l.confirm(0);  // flag set, the window's own close request waits in the loop

  testing::internal::CaptureStdout();
  l.close("chatwindow");               // handled now, ahead of the queued request
  EXPECT_FALSE(l.open("chatwindow"));  // closed without a question
  EXPECT_FALSE(l.flag_value());
  EXPECT_EQ(l.dialogs->requests(), 1u);

  l.backend->run_pending();  // the confirmed window's request finds the flag clear
  EXPECT_EQ(count_lines(testing::internal::GetCapturedStdout(), asked), 1u);
  EXPECT_TRUE(l.open("manageWindow"));
  l.expect_dialogs(2);
}

TEST(close_confirmation, main_neither_needs_nor_consumes_a_confirmation) {
  launcher l;
  l.close("manageWindow");
  l.expect_dialogs(1);
  l.confirm(0);

  testing::internal::CaptureStdout();
  l.close("main");
  EXPECT_FALSE(l.open("main"));
  EXPECT_TRUE(l.flag_value());
  l.backend->run_pending();
  EXPECT_FALSE(l.open("manageWindow"));  // the confirmation was still there for it
  EXPECT_EQ(count_lines(testing::internal::GetCapturedStdout(), asked), 0u);
  EXPECT_EQ(l.dialogs->requests(), 1u);
}

TEST(close_confirmation, two_dialogs_for_one_window) {
  struct row {
    zs::button_answer second;
    bool flag_after;  // and so: whether the next close of another window passes unasked
  } rows[] = {
      {pressed_custom("确认"), true},
      {pressed_custom("取消"), false},
      {pressed_cancel(), false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.second.label);
    launcher l;
    testing::internal::CaptureStdout();
    l.close("manageWindow");
    l.expect_dialogs(1);
    l.close("manageWindow");  // the first question is still open: the flag records none
    l.expect_dialogs(2);
    EXPECT_EQ(count_lines(testing::internal::GetCapturedStdout(), asked), 2u);

    l.confirm(0);
    l.backend->run_pending();
    EXPECT_FALSE(l.open("manageWindow"));
    EXPECT_FALSE(l.flag_value());

    // The second answer's close request finds no window; nothing closes.
    auto outcome = l.dialogs->answer(1, r.second);
    EXPECT_FALSE(outcome.failure);
    l.backend->run_pending();
    EXPECT_TRUE(l.open("chatwindow"));
    EXPECT_EQ(l.flag_value(), r.flag_after);

    testing::internal::CaptureStdout();
    l.close("chatwindow");
    EXPECT_EQ(count_lines(testing::internal::GetCapturedStdout(), asked), r.flag_after ? 0u : 1u);
    EXPECT_EQ(l.open("chatwindow"), !r.flag_after);
    EXPECT_FALSE(l.flag_value());
    if (!r.flag_after) l.expect_dialogs(3);
  }
}

TEST(close_confirmation, a_window_gone_without_a_close_request_keeps_a_late_confirmation) {
  launcher l;
  l.close("manageWindow");
  l.expect_dialogs(1);
  // Taken down by the shell itself, as an ending page would be: no close request.
  auto managed = l.app->find_window("manageWindow");
  ASSERT_TRUE(managed);
  l.backend->run_pending();
  managed->record()->native->destroy();
  EXPECT_FALSE(l.open("manageWindow"));

  l.confirm(0);
  l.backend->run_pending();
  EXPECT_TRUE(l.flag_value());
  l.close("chatwindow");
  EXPECT_FALSE(l.open("chatwindow"));
  EXPECT_FALSE(l.flag_value());
}

void poison(zolvi::close_confirmed& flag) {
  try {
    auto held = flag.lock();
    throw std::runtime_error("a failure while holding the lock");
  } catch (const std::runtime_error&) {
  }
  ASSERT_TRUE(flag.poisoned());
}

TEST(close_confirmation, a_poisoned_lock_in_the_answer_ends_that_thread_only) {
  launcher l;
  l.close("manageWindow");
  l.expect_dialogs(1);
  l.close("chatwindow");
  l.expect_dialogs(2);
  poison(*l.flag);

  auto outcome = l.confirm(0);
  ASSERT_TRUE(outcome.failure);
  EXPECT_NE(outcome.failure->find("poisoned"), std::string::npos) << *outcome.failure;
  EXPECT_EQ(l.backend->run_pending(), 0u);  // no close was requested
  EXPECT_TRUE(l.open("manageWindow"));
  EXPECT_TRUE(l.open("chatwindow"));
  EXPECT_TRUE(l.flag->poisoned());  // it stays poisoned
  EXPECT_FALSE(l.backend->ended());

  // The program goes on: the other dialog is answered like any other.
  EXPECT_FALSE(l.dialogs->answer(1, pressed_cancel()).failure);
  EXPECT_TRUE(l.app->handle().post([] {}).ok());
}

TEST(close_confirmation, events_other_than_a_close_request_never_take_the_lock) {
  launcher l;
  poison(*l.flag);
  auto chat = l.app->find_window("chatwindow");
  ASSERT_TRUE(chat);
  for (zs::window_event event :
       std::vector<zs::window_event>{zs::window_focused{true}, zs::window_resized{10, 20}, zs::window_moved{1, 2}}) {
    l.app->native_event(*chat->record(), event);
  }
  EXPECT_FALSE(l.backend->ended());
  EXPECT_EQ(l.app->exit_code(), 0);
}

TEST(close_confirmation, a_close_request_that_cannot_be_sent_leaves_the_flag_set) {
  launcher l;
  l.close("manageWindow");
  l.expect_dialogs(1);
  l.backend->quit();  // the application is ending: the loop takes no more work

  auto outcome = l.confirm(0);
  ASSERT_TRUE(outcome.failure);
  EXPECT_NE(outcome.failure->find(zs::text::event_loop_closed), std::string::npos) << *outcome.failure;
  EXPECT_TRUE(l.flag_value());  // set first, and kept
}

TEST(close_confirmation, without_a_dialog_facility_the_task_stops_and_the_window_stays) {
  launcher l;
  auto chat = l.app->find_window("chatwindow");
  ASSERT_TRUE(chat);
  // An application whose store has no facility: the confirmation task alone,
  // run with a handle to a bare application.
  auto bare_backend = std::make_unique<zs::testing::test_backend>();
  auto bare_builder = zs::new_app_builder();
  ASSERT_TRUE(bare_builder.ok());
  auto bare = zs::application::build(std::move(bare_builder).value(), zolvi::shell_config_of(zolvi::app_context{}),
                                     *bare_backend, {"bare", true});
  ASSERT_TRUE(bare.ok());

  testing::internal::CaptureStderr();
  zolvi::confirm_window_close(bare.value()->handle(), *chat, l.flag);
  EXPECT_NE(testing::internal::GetCapturedStderr().find(zs::text::state_not_managed), std::string::npos);
  EXPECT_EQ(l.dialogs->requests(), 0u);
  EXPECT_TRUE(l.open("chatwindow"));
  EXPECT_FALSE(l.flag_value());
}

// The page's dialogs are bounded per window; the close question is not the
// page's: it is asked however many dialogs the window's page keeps waiting.
TEST(close_confirmation, is_asked_however_many_page_dialogs_the_window_keeps_waiting) {
  launcher l(true);
  const std::size_t bound = zs::pending_dialogs_per_window;
  auto page_message = [&](const std::string& text) {
    return nlohmann::json{
        {"cmd", "plugin:dialog|message"},        {"callback", 11}, {"error", 12},
        {"payload", {{"message", text}}},        {"raw", false},   {"headers", nlohmann::json::object()},
        {"key", l.app->handle().page_call_key()}};
  };
  for (std::size_t i = 0; i <= bound; ++i) l.backend->page_post("manageWindow", page_message("page"));
  l.backend->run_pending();
  l.expect_dialogs(bound);
  const auto replies = l.backend->replies();
  ASSERT_EQ(replies.size(), 1u);  // the one beyond the bound, refused
  EXPECT_EQ(replies[0].second.body, std::string(zs::too_many_dialogs));

  l.close("manageWindow");
  l.expect_dialogs(bound + 1);
  EXPECT_EQ(l.dialogs->request(bound).message, "确认关闭窗口");
  l.confirm(bound);
  l.backend->run_pending();
  EXPECT_FALSE(l.open("manageWindow"));
}

// A poisoned lock in the handler is a failure of the loop's own work: the
// process ends with 101. `main` is no exception, since the lock is taken
// before the label is looked at.
TEST(close_confirmation_death, a_poisoned_lock_in_the_handler_ends_the_process_with_101) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const char* label : {"manageWindow", "main"}) {
    SCOPED_TRACE(label);
    EXPECT_EXIT(
        {
          launcher l;
          poison(*l.flag);
          l.close(label);
          std::fprintf(stderr, "the handler returned\n");
          std::_Exit(0);
        },
        testing::ExitedWithCode(101), "poisoned");
  }
}

}  // namespace
