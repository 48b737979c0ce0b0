#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "window_shell/win32/url_opener.hpp"
#include "window_shell/win32/utf16.hpp"

namespace {

// The prefix's handlers for http, https, mailto and tel are the stand-in
// recorder (set up before these tests run), which writes the address it was
// given to this file.
class recorded_open : public ::testing::Test {
 protected:
  void SetUp() override {
    // Never let these addresses reach a real handler.
    for (const wchar_t* scheme : {L"http", L"https", L"mailto", L"tel"}) {
      // RegGetValueW takes the buffer size in bytes, so this is 2048 bytes for 1024 units; a
      // longer value or a missing key fails the assertion.
      wchar_t command[1024] = {};
      DWORD size = sizeof command;
      const std::wstring key = std::wstring(scheme) + L"\\shell\\open\\command";
      ASSERT_EQ(RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, command, &size),
                ERROR_SUCCESS);
      ASSERT_NE(std::wstring(command).find(L"zolvi_win_recorder.exe"), std::wstring::npos)
          << "the stand-in handler is not registered for this scheme";
    }
    wchar_t folder[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    // The process id keeps test processes that run at the same time from reading each other's
    // records.
    record_ = std::wstring(folder) + L"zolvi-opener-record-" + std::to_wstring(GetCurrentProcessId()) + L".bin";
    // Clears a record left by an earlier run, so it cannot be mistaken for this run's first
    // address.
    DeleteFileW(record_.c_str());
    // The recorder reads this variable to learn where to write, so the tests rely on it reaching
    // the handler's process.
    ASSERT_TRUE(SetEnvironmentVariableW(L"ZOLVI_RECORD_FILE", record_.c_str()));
  }
  void TearDown() override {
    // A null value removes the variable instead of setting it to an empty string.
    SetEnvironmentVariableW(L"ZOLVI_RECORD_FILE", nullptr);
    DeleteFileW(record_.c_str());
  }

  // What the stand-in received, or nothing within the time allowed.
  std::optional<std::wstring> wait_for_record() {
    // GetTickCount64 does not wrap, so the 20-second deadline comparison stays valid.
    const ULONGLONG deadline = GetTickCount64() + 20000;
    while (GetTickCount64() < deadline) {
      // Opening fails until the recorder's rename puts the file in place, and the recorder renames
      // only a fully written side file, so a successful open reads a whole record.
      HANDLE file = CreateFileW(record_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
      if (file != INVALID_HANDLE_VALUE) {
        // The recorder writes bare UTF-16 units with no terminator, so a 40-byte file gives 20
        // characters.
        std::wstring text(GetFileSize(file, nullptr) / sizeof(wchar_t), L'\0');
        DWORD got = 0;
        ReadFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &got, nullptr);
        CloseHandle(file);
        // Deleting after reading means the next call waits for the next open instead of returning
        // this record again.
        DeleteFileW(record_.c_str());
        return text;
      }
      // Poll every 50 ms, about 400 tries before the deadline.
      Sleep(50);
    }
    return std::nullopt;
  }

  std::wstring record_;
};

// Closes the message boxes that the system shows about an address it cannot
// open, for as long as it is alive.
class error_box_closer {
 public:
  // The thread starts in the initializer list; stop_ is declared before thread_, so it is already
  // false when the thread first reads it.
  error_box_closer()
      : thread_([this] {
          while (!stop_) {
            // The lambda captures nothing, so it converts to the plain callback pointer that
            // EnumWindows needs.
            EnumWindows(
                [](HWND window, LPARAM) -> BOOL {
                  DWORD process = 0;
                  GetWindowThreadProcessId(window, &process);
                  wchar_t name[32] = {};
                  GetClassNameW(window, name, 32);
                  // "#32770" is the system dialog class that message boxes use; only visible
                  // dialogs of this process are closed.
                  if (process == GetCurrentProcessId() && IsWindowVisible(window) && std::wstring(name) == L"#32770") {
                    // Posting rather than sending keeps this thread from blocking on the dialog's
                    // own message loop.
                    PostMessageW(window, WM_CLOSE, 0, 0);
                  }
                  // TRUE continues the enumeration so every window is checked.
                  return TRUE;
                },
                0);
            Sleep(100);
          }
        }) {}
  ~error_box_closer() {
    // The atomic flag ends the loop within about one 100 ms sleep, and join waits for that before
    // the object goes away.
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace

TEST(shell_execute_record, holds_the_address_and_nothing_else) {
  const std::wstring file = L"https://www.zolvi.example/";
  const SHELLEXECUTEINFOW record = zs::win32::shell_execute_record(file);
  EXPECT_EQ(record.cbSize, sizeof(SHELLEXECUTEINFOW));
  EXPECT_EQ(record.fMask, 0u);
  EXPECT_EQ(record.hwnd, nullptr);
  EXPECT_EQ(record.lpVerb, nullptr);
  // This compares pointers, so the record must point into the caller's string, and that string
  // must outlive any use of the record.
  EXPECT_EQ(record.lpFile, file.c_str());
  EXPECT_EQ(record.lpParameters, nullptr);
  EXPECT_EQ(record.lpDirectory, nullptr);
  EXPECT_EQ(record.nShow, SW_SHOWNORMAL);
  EXPECT_EQ(record.nShow, 1);

  // Every other byte of the record is zero.
  SHELLEXECUTEINFOW rest = record;
  // The three fields expected to be non-zero are cleared, so any other set byte makes the
  // comparison fail.
  rest.cbSize = 0;
  rest.lpFile = nullptr;
  rest.nShow = 0;
  SHELLEXECUTEINFOW zero;
  // memcmp also compares padding, so the zero record is filled with memset to make its padding
  // zero for certain.
  std::memset(&zero, 0, sizeof zero);
  EXPECT_EQ(std::memcmp(&rest, &zero, sizeof zero), 0);
}

TEST_F(recorded_open, hands_the_address_over_character_for_character) {
  const std::vector<std::string> addresses = {
      // spaces and non-ASCII letters are neither encoded nor trimmed
      "https://www.zolvi.example/\xE7\xAA\x97\xE5\x8F\xA3 and \xC3\xBC/page?q=a b#frag",
      "HTTPS://WWW.ZOLVI.EXAMPLE/Upper",
      "http://127.0.0.1:9/plain",
      "mailto:someone@zolvi.example?subject=hello%20there",
      "tel:+49-30-1234567",
  };
  for (const auto& address : addresses) {
    // The loop depends on wait_for_record deleting each record before the next address is opened.
    auto opened = zs::win32::open_with_default_handler(address);
    ASSERT_TRUE(opened.ok()) << address << ": " << opened.failure().text();
    const auto received = wait_for_record();
    ASSERT_TRUE(received.has_value()) << "the stand-in handler never ran for " << address;
    // The expected text is the plain UTF-16 conversion of the address: nothing percent-encoded and
    // no spaces trimmed.
    EXPECT_EQ(*received, zs::win32::to_wide(address));
  }
}

TEST_F(recorded_open, an_address_the_system_cannot_open_is_an_error) {
  // Held in an optional so the result can be assigned inside the block and still be checked after
  // the closer has been destroyed.
  std::optional<zs::result<std::monostate, zs::win32::os_error>> opened;
  {
    error_box_closer closer;
    // No handler exists for this scheme, so the system may show an error box, which the closer
    // dismisses so the call can return.
    opened = zs::win32::open_with_default_handler("zolvi-unassociated-scheme:nothing");
  }
  ASSERT_FALSE(opened->ok());
  const std::string text = opened->failure().text();
  // The failure text must end its message with " (os error N)", where N is the failure's own code.
  EXPECT_NE(text.find(" (os error " + std::to_string(opened->failure().code) + ")"), std::string::npos) << text;
  EXPECT_FALSE(opened->failure().message.empty());

  // The opener is as good as before.
  ASSERT_TRUE(zs::win32::open_with_default_handler("https://www.zolvi.example/next").ok());
  EXPECT_EQ(wait_for_record(), std::wstring(L"https://www.zolvi.example/next"));
}

TEST(url_opener, an_address_with_a_zero_character_is_refused) {
  auto opened = zs::win32::open_with_default_handler(std::string("https://a.example/\0b", 20));
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.failure().code, static_cast<std::uint32_t>(ERROR_INVALID_PARAMETER));
}

namespace {

// Passing the length explicitly means no terminator is counted, so the string has exactly the
// converted bytes.
std::string narrow(const std::wstring& wide) {
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(bytes > 0 ? bytes : 0, '\0');
  if (bytes > 0)
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), bytes, nullptr, nullptr);
  return text;
}

}  // namespace

TEST(url_opener, command_line_argument_reads_back_as_itself) {
  const std::vector<std::wstring> arguments = {
      L"https://www.zolvi.example/plain",
      L"",
      L"a b",
      L"say \"hi\"",
      L"C:\\folder\\",
      L"C:\\my folder\\",
      L"back\\\\\"slash",
      L"tab\there",
      L"\u7A97\u53E3 \u00FC",
  };
  for (const auto& argument : arguments) {
    // A program name goes in front because CommandLineToArgvW parses the first token under
    // different rules.
    const std::wstring line = L"program.exe " + zs::win32::command_line_argument(argument);
    int count = 0;
    LPWSTR* read = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(read, nullptr);
    // Two entries show that the argument stayed a single argument, including the empty one, which
    // has to appear as a quoted pair.
    EXPECT_EQ(count, 2) << narrow(line);
    if (count == 2) {
      EXPECT_EQ(std::wstring(read[1]), argument) << narrow(line);
    }
    LocalFree(read);
  }
  // An argument with no spaces, tabs or quotes must come back unquoted.
  EXPECT_EQ(zs::win32::command_line_argument(L"https://a.example/x"), L"https://a.example/x");
}

// The opener as the core sees it: the default handler, and a named program
// (here the stand-in itself) that gets the address as its one argument.
TEST_F(recorded_open, the_url_opener_opens_with_the_handler_or_the_named_program) {
  const auto opener = zs::win32::make_shell_execute_url_opener();
  ASSERT_TRUE(opener->open_with_default_handler("https://www.zolvi.example/by-handler").ok());
  EXPECT_EQ(wait_for_record(), std::wstring(L"https://www.zolvi.example/by-handler"));

  std::wstring self(MAX_PATH, L'\0');
  // GetModuleFileNameW returns the number of characters written, so resizing to it trims the
  // unused buffer.
  self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  const std::wstring recorder = self.substr(0, self.find_last_of(L'\\') + 1) + L"zolvi_win_recorder.exe";
  // The space, the embedded quotes and the trailing backslash all force open_with_program to quote
  // the address as one argument.
  const std::string address = "https://www.zolvi.example/a b?q=\"quoted\"\\";
  auto opened = opener->open_with_program(address, narrow(recorder));
  ASSERT_TRUE(opened.ok()) << opened.failure().text;
  EXPECT_EQ(wait_for_record(), zs::win32::to_wide(address));

  auto refused = opener->open_with_default_handler(std::string("https://a.example/\0b", 20));
  ASSERT_FALSE(refused.ok());
  // 87 is the value of ERROR_INVALID_PARAMETER, the code the zero-character test above expects.
  EXPECT_NE(refused.failure().text.find("(os error 87)"), std::string::npos) << refused.failure().text;
}
