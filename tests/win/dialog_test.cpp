/*
 * Exercises the Win32 message dialog at two levels: pure checks of how a request becomes a
 * TASKDIALOGCONFIG and how a pressed button is turned back into an answer, and live checks that
 * show real dialogs and drive them with synthetic keys and posted messages. The live tests share
 * one facility from dialogs() and use one answer_box per dialog, which records the callback's
 * value, thread and call count under a lock and lets the test wait with a deadline. find_dialog
 * locates a dialog by title, so tests with several dialogs give each its own title.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "window_shell/win32/message_dialog.hpp"
#include "window_shell/win32/utf16.hpp"

using zs::button_answer;

namespace {

// The two labels are the ok and cancel labels; later checks compare against these fields rather
// than literal text.
zs::dialog_request make_close_request() {
  zs::dialog_request request;
  request.title = "\xE6\x8F\x90\xE7\xA4\xBA\xE4\xBF\xA1\xE6\x81\xAF";                            // 提示信息
  request.message = "\xE7\xA1\xAE\xE8\xAE\xA4\xE5\x85\xB3\xE9\x97\xAD\xE7\xAA\x97\xE5\x8F\xA3";  // 确认关闭窗口
  request.buttons = {zs::dialog_buttons::kind::ok_cancel_custom,
                     "\xE7\xA1\xAE\xE8\xAE\xA4",   // 确认
                     "\xE5\x8F\x96\xE6\xB6\x88"};  // 取消
  return request;
}
// Built once and copied by tests that need another title, kind or button set.
const zs::dialog_request close_request = make_close_request();

// A function-local static, so the facility is made on first use and every live test in the run
// shows its dialogs through the same object.
zs::message_dialog_facility& dialogs() {
  static const auto facility = zs::win32::make_task_dialog_facility("Zolvi");
  return *facility;
}

// One answer, delivered on some thread, waited for with a deadline.
struct answer_box {
  std::mutex lock;
  std::condition_variable arrived;
  std::optional<bool> answer;
  DWORD thread = 0;
  int calls = 0;

  // Each call returns a callback holding a raw pointer to this box, so the box has to outlive the
  // dialog it is handed to.
  std::function<void(bool)> callback() {
    return [this](bool value) {
      std::lock_guard<std::mutex> hold(lock);
      answer = value;
      // The thread is recorded so a test can check the answer came from neither the caller nor the
      // dialog's thread.
      thread = GetCurrentThreadId();
      ++calls;
      arrived.notify_all();
    };
  }
  std::optional<bool> wait(std::chrono::seconds timeout) {
    std::unique_lock<std::mutex> hold(lock);
    // The predicate skips spurious wakeups and returns at once if the answer already came; after
    // the timeout the answer is still empty.
    arrived.wait_for(hold, timeout, [this] { return answer.has_value(); });
    return answer;
  }
};

// The dialog's window once it is on screen and ready for input, or null.
HWND find_dialog(const std::wstring& title) {
  // Polls every 50 ms for up to 30 s; a window counts only once visible and enabled, so a dialog
  // still being built is not returned.
  const ULONGLONG deadline = GetTickCount64() + 30000;
  while (GetTickCount64() < deadline) {
    HWND window = FindWindowW(nullptr, title.c_str());
    if (window != nullptr && IsWindowVisible(window) && IsWindowEnabled(window)) {
      Sleep(200);  // let it finish laying out and take the focus
      return window;
    }
    Sleep(50);
  }
  return nullptr;
}

// All key-downs in order, then key-ups in reverse, in one SendInput batch so no other input
// interleaves; {VK_MENU, VK_F4} gives Alt down, F4 down, F4 up, Alt up.
void press(std::vector<WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    INPUT down{};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = key;
    inputs.push_back(down);
  }
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    INPUT up{};
    up.type = INPUT_KEYBOARD;
    up.ki.wVk = *it;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(up);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Returns the first child window whose text equals text, or null; GetWindowTextW reads at most 63
// characters here, so a longer label never matches.
HWND child_with_text(HWND parent, const std::wstring& text) {
  struct search {
    std::wstring text;
    HWND found = nullptr;
  } s{text};
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<search*>(data);
        wchar_t buffer[64] = {};
        GetWindowTextW(child, buffer, 64);
        if (s->text == buffer) {
          s->found = child;
          // Returning FALSE stops the enumeration at the first match.
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

}  // namespace

// Only yes, ok, and a custom answer whose label equals the ok label exactly count as confirmation;
// the cancel label, a trailing space or an empty label do not.
TEST(message_dialog, answer_rule) {
  const std::string ok = close_request.buttons.ok_label;
  struct row {
    button_answer answer;
    bool expected;
  };
  const std::vector<row> rows = {
      {{button_answer::kind::yes, {}}, true},
      {{button_answer::kind::ok, {}}, true},
      {{button_answer::kind::no, {}}, false},
      {{button_answer::kind::cancel, {}}, false},
      {{button_answer::kind::custom, ok}, true},
      {{button_answer::kind::custom, close_request.buttons.cancel_label}, false},
      {{button_answer::kind::custom, ok + " "}, false},
      {{button_answer::kind::custom, ""}, false},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(zs::dialog_answer_from(r.answer, ok), r.expected) << r.answer.label;
  }
}

TEST(message_dialog, task_dialog_configuration) {
  const zs::win32::task_dialog_setup setup(close_request);
  const TASKDIALOGCONFIG& c = setup.config();
  EXPECT_EQ(c.cbSize, sizeof(TASKDIALOGCONFIG));
  EXPECT_EQ(c.hwndParent, nullptr);
  EXPECT_EQ(c.hInstance, nullptr);
  // Cancellation is allowed so Escape, Alt+F4 and the close box end the dialog; the live tests
  // expect each of these to answer false.
  EXPECT_EQ(c.dwFlags, static_cast<TASKDIALOG_FLAGS>(TDF_ALLOW_DIALOG_CANCELLATION | TDF_SIZE_TO_CONTENT));
  // With custom labels no common buttons are used; both labels become custom buttons instead.
  EXPECT_EQ(c.dwCommonButtons, 0);
  EXPECT_EQ(std::wstring(c.pszWindowTitle), L"\u63D0\u793A\u4FE1\u606F");
  EXPECT_EQ(c.pszMainIcon, TD_INFORMATION_ICON);
  EXPECT_EQ(c.pszMainInstruction, nullptr);
  EXPECT_EQ(std::wstring(c.pszContent), L"\u786E\u8BA4\u5173\u95ED\u7A97\u53E3");
  ASSERT_EQ(c.cButtons, 2u);
  EXPECT_EQ(std::wstring(c.pButtons[0].pszButtonText), L"\u786E\u8BA4");
  EXPECT_EQ(std::wstring(c.pButtons[1].pszButtonText), L"\u53D6\u6D88");
  // A zero default leaves the first button as the default, which is why Return confirms in the
  // live test.
  EXPECT_EQ(c.nDefaultButton, 0);
  EXPECT_EQ(c.cRadioButtons, 0u);
  EXPECT_EQ(c.pRadioButtons, nullptr);
  EXPECT_EQ(c.nDefaultRadioButton, 0);
  EXPECT_EQ(c.pszVerificationText, nullptr);
  EXPECT_EQ(c.pszExpandedInformation, nullptr);
  EXPECT_EQ(c.pszExpandedControlText, nullptr);
  EXPECT_EQ(c.pszCollapsedControlText, nullptr);
  EXPECT_EQ(c.pszFooterIcon, nullptr);
  EXPECT_EQ(c.pszFooter, nullptr);
  EXPECT_EQ(c.pfCallback, nullptr);
  EXPECT_EQ(c.lpCallbackData, 0);
  EXPECT_EQ(c.cxWidth, 0u);

  // The outcome as a button answer.
  EXPECT_EQ(setup.answer_for(S_OK, c.pButtons[0].nButtonID).pressed, button_answer::kind::custom);
  EXPECT_EQ(setup.answer_for(S_OK, c.pButtons[0].nButtonID).label, close_request.buttons.ok_label);
  // The second custom button carries the cancel label, which differs from the ok label, so it
  // reads as a refusal.
  EXPECT_FALSE(zs::dialog_answer_from(setup.answer_for(S_OK, c.pButtons[1].nButtonID), close_request.buttons.ok_label));
  EXPECT_EQ(setup.answer_for(S_OK, IDCANCEL).pressed, button_answer::kind::cancel);
  EXPECT_EQ(setup.answer_for(E_OUTOFMEMORY, c.pButtons[0].nButtonID).pressed, button_answer::kind::cancel);
}

// The buttons without labels are the dialog's common ones, the icon follows
// the kind, and each common button's id is read back as its answer.
TEST(message_dialog, common_buttons_and_icons) {
  using k = zs::dialog_buttons::kind;
  // labelled is the number of custom buttons expected; only ok_custom has one, taken from the ok
  // label.
  struct row {
    k buttons;
    zs::dialog_kind kind;
    TASKDIALOG_COMMON_BUTTON_FLAGS common;
    PCWSTR icon;
    UINT labelled;
  };
  const std::vector<row> rows = {
      {k::ok, zs::dialog_kind::info, TDCBF_OK_BUTTON, TD_INFORMATION_ICON, 0},
      {k::ok_cancel, zs::dialog_kind::warning, TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON, TD_WARNING_ICON, 0},
      {k::yes_no, zs::dialog_kind::error, TDCBF_YES_BUTTON | TDCBF_NO_BUTTON, TD_ERROR_ICON, 0},
      {k::yes_no_cancel, zs::dialog_kind::info, TDCBF_YES_BUTTON | TDCBF_NO_BUTTON | TDCBF_CANCEL_BUTTON,
       TD_INFORMATION_ICON, 0},
      {k::ok_custom, zs::dialog_kind::warning, 0, TD_WARNING_ICON, 1},
  };
  for (const auto& r : rows) {
    // Each row starts from close_request, so both labels are still present; kinds without custom
    // buttons must ignore them and leave pButtons null.
    zs::dialog_request request = close_request;
    request.buttons.which = r.buttons;
    request.kind = r.kind;
    const zs::win32::task_dialog_setup setup(request);
    const TASKDIALOGCONFIG& c = setup.config();
    EXPECT_EQ(c.dwCommonButtons, r.common) << int(r.buttons);
    EXPECT_EQ(c.pszMainIcon, r.icon) << int(r.buttons);
    ASSERT_EQ(c.cButtons, r.labelled) << int(r.buttons);
    if (r.labelled) {
      EXPECT_EQ(std::wstring(c.pButtons[0].pszButtonText), L"\u786E\u8BA4");
    } else {
      EXPECT_EQ(c.pButtons, nullptr);
    }
  }

  zs::dialog_request plain = close_request;
  // Default buttons, so every answer comes from a common button id; a failing HRESULT still reads
  // as cancel even for IDOK.
  plain.buttons = {};
  const zs::win32::task_dialog_setup setup(plain);
  EXPECT_EQ(setup.answer_for(S_OK, IDOK).pressed, button_answer::kind::ok);
  EXPECT_EQ(setup.answer_for(S_OK, IDYES).pressed, button_answer::kind::yes);
  EXPECT_EQ(setup.answer_for(S_OK, IDNO).pressed, button_answer::kind::no);
  EXPECT_EQ(setup.answer_for(S_OK, IDCANCEL).pressed, button_answer::kind::cancel);
  EXPECT_EQ(setup.answer_for(E_FAIL, IDOK).pressed, button_answer::kind::cancel);
}

// What the user does to the dialog, and the answer the callback must get.
struct user_action {
  // name also becomes the test instance's suffix through the name generator below.
  const char* name;
  bool expected;
  void (*act)(HWND dialog);
};

class shown_dialog : public ::testing::TestWithParam<user_action> {};

// show_message_dialog must return before the user answers; the dialog must have no owner, run on a
// thread other than the caller's, and answer on a third thread.
TEST_P(shown_dialog, answers_on_a_thread_of_its_own) {
  answer_box box;
  const DWORD caller = GetCurrentThreadId();
  dialogs().show_message_dialog(close_request, box.callback());
  {
    std::lock_guard<std::mutex> hold(box.lock);
    // Read under the lock because the callback may already be running on another thread.
    EXPECT_EQ(box.calls, 0) << "show_message_dialog waited for the user";
  }

  HWND dialog = find_dialog(zs::win32::to_wide(close_request.title));
  ASSERT_NE(dialog, nullptr) << "the dialog never appeared";
  // No owner window, matching the config's null parent.
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), nullptr);
  const DWORD dialog_thread = GetWindowThreadProcessId(dialog, nullptr);
  EXPECT_NE(dialog_thread, caller);

  GetParam().act(dialog);
  const auto answer = box.wait(std::chrono::seconds(30));
  // On timeout the dialog is closed so it does not linger and get found by a later test with the
  // same title.
  if (!answer) PostMessageW(dialog, WM_CLOSE, 0, 0);  // do not leave it behind
  ASSERT_TRUE(answer.has_value()) << "no answer after " << GetParam().name;
  EXPECT_EQ(*answer, GetParam().expected);
  std::lock_guard<std::mutex> hold(box.lock);
  EXPECT_EQ(box.calls, 1);
  EXPECT_NE(box.thread, caller);
  // The callback runs on neither the test thread nor the thread that shows the dialog.
  EXPECT_NE(box.thread, dialog_thread);
}

// Keyboard actions first bring the dialog to the foreground, since SendInput goes to whichever
// window has focus; posted messages go straight to a window and need no focus.
INSTANTIATE_TEST_SUITE_P(
    user, shown_dialog,
    ::testing::Values(user_action{"Return", true,
                                  [](HWND dialog) {
                                    SetForegroundWindow(dialog);
                                    press({VK_RETURN});
                                  }},
                      user_action{"Escape", false,
                                  [](HWND dialog) {
                                    SetForegroundWindow(dialog);
                                    press({VK_ESCAPE});
                                  }},
                      user_action{"AltF4", false,
                                  [](HWND dialog) {
                                    SetForegroundWindow(dialog);
                                    press({VK_MENU, VK_F4});
                                  }},
                      user_action{"CloseBox", false,
                                  [](HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
                      user_action{"CancelButton", false,
                                  [](HWND dialog) {
                                    HWND button = child_with_text(dialog, L"\u53D6\u6D88");
                                    ASSERT_NE(button, nullptr);
                                    // BM_CLICK is posted, not sent, so the test thread does not
                                    // wait on the dialog thread.
                                    PostMessageW(button, BM_CLICK, 0, 0);
                                  }},
                      user_action{"OkButton", true,
                                  [](HWND dialog) {
                                    HWND button = child_with_text(dialog, L"\u786E\u8BA4");
                                    ASSERT_NE(button, nullptr);
                                    PostMessageW(button, BM_CLICK, 0, 0);
                                  }}),
    [](const ::testing::TestParamInfo<user_action>& info) { return std::string(info.param.name); });

// Both dialogs are open at once; closing the second must answer only its own box and leave the
// first on screen.
TEST(message_dialog, two_dialogs_are_independent) {
  zs::dialog_request first = close_request, second = close_request;
  first.title = "first";
  second.title = "second";
  answer_box first_box, second_box;
  dialogs().show_message_dialog(first, first_box.callback());
  dialogs().show_message_dialog(second, second_box.callback());
  HWND first_dialog = find_dialog(L"first");
  HWND second_dialog = find_dialog(L"second");
  ASSERT_NE(first_dialog, nullptr);
  ASSERT_NE(second_dialog, nullptr);

  // Answered in the other order: the second is cancelled, the first confirmed.
  PostMessageW(second_dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  // The close box yields false, as in the CloseBox case of the parameterised test.
  EXPECT_EQ(second_box.wait(std::chrono::seconds(30)), false);
  // The first dialog is still a window after the second one closed.
  EXPECT_TRUE(IsWindow(first_dialog));
  HWND ok = child_with_text(first_dialog, L"\u786E\u8BA4");
  ASSERT_NE(ok, nullptr);
  PostMessageW(ok, BM_CLICK, 0, 0);
  EXPECT_EQ(first_box.wait(std::chrono::seconds(30)), true);
}

// A callback that fails, as the close answer does when the window's close
// request cannot be sent, ends its own work only: the failure is reported on
// the standard error, the process goes on, and the next dialog is answered.
TEST(message_dialog, a_failing_callback_ends_only_its_own_work) {
  zs::dialog_request failing = close_request, after = close_request;
  failing.title = "failing";
  after.title = "after";
  answer_box first, second;
  ::testing::internal::CaptureStderr();
  auto record = first.callback();
  // The wrapper records the answer before throwing, so the box shows the callback ran even though
  // it then fails.
  dialogs().show_message_dialog(failing, [record](bool answer) {
    record(answer);
    throw std::runtime_error("failed to send the close request: the window is gone");
  });
  HWND dialog = find_dialog(L"failing");
  ASSERT_NE(dialog, nullptr) << "the dialog never appeared";
  HWND ok = child_with_text(dialog, L"\u786E\u8BA4");
  ASSERT_NE(ok, nullptr);
  PostMessageW(ok, BM_CLICK, 0, 0);
  EXPECT_EQ(first.wait(std::chrono::seconds(30)), true);

  // A new dialog through the same facility shows the failure did not stop it.
  dialogs().show_message_dialog(after, second.callback());
  HWND next = find_dialog(L"after");
  ASSERT_NE(next, nullptr) << "no dialog after the failure";
  PostMessageW(next, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(second.wait(std::chrono::seconds(30)), false);
  // Collected last, after the later dialog answered, so the report from the first answer thread
  // has had time to appear.
  const std::string reported = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(reported.find("dialog answer thread failed: failed to send the close request: the window is gone"),
            std::string::npos)
      << reported;
}
