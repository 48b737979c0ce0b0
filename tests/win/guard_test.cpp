#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "src/guard/instance_guard.hpp"
#include "tests/win/child_process.hpp"

using namespace std::chrono_literals;
using zolvi::wintest::child_process;

namespace {

// A name of its own for each test, so runs and tests never meet in the object
// namespace.
std::string unique_name(const char* what) {
  return std::string("com.zolvipc2.app.test.") + what + "." + std::to_string(GetCurrentProcessId());
}

std::wstring wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::wstring probe_command(const std::string& name, const std::wstring& release_event) {
  return L"\"" + zolvi::wintest::program_folder() + L"zolvi_instance_probe.exe\" \"" + wide(name) + L"\" \"" +
         release_event + L"\"";
}

struct release_event {
  std::wstring name;
  HANDLE handle;
  explicit release_event(const std::string& guard_name)
      : name(wide(guard_name + ".release")), handle(CreateEventW(nullptr, TRUE, FALSE, name.c_str())) {}
  ~release_event() { CloseHandle(handle); }
  void set() const { SetEvent(handle); }
};

}  // namespace

TEST(instance_guard_text, describes_both_kinds) {
  using zolvi::instance_guard_error;
  struct row {
    instance_guard_error error;
    const char* description;
  };
  const std::vector<row> rows = {
      {{zolvi::mutex_error{5}}, "MutexError(5)"},
      {{zolvi::mutex_error{4294967295u}}, "MutexError(4294967295)"},
      {{zolvi::nul_error{1, std::u16string(u"a\0b", 3)}}, "Nul(NulError(1, [97, 0, 98]))"},
      {{zolvi::nul_error{0, std::u16string(1, u'\0')}}, "Nul(NulError(0, [0]))"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(zolvi::instance_guard_error_description(r.error), r.description);
    EXPECT_EQ(zolvi::instance_guard_failure_text(r.error),
              std::string("Failed to create instance check: ") + r.description);
  }
}

TEST(instance_guard_text, zero_in_the_name_carries_position_and_all_units) {
  struct row {
    std::string name;
    const char* description;
  };
  const std::vector<row> rows = {
      {std::string("ab\0c", 4), "Nul(NulError(2, [97, 98, 0, 99]))"},
      {std::string("\0\0", 2), "Nul(NulError(0, [0, 0]))"},
      // A character beyond the basic plane is two units, so the zero after it is unit 2.
      {std::string("\xF0\x9F\x98\x80\0x", 6), "Nul(NulError(2, [55357, 56832, 0, 120]))"},
      {std::string("\xE7\xAA\x97\0", 4), "Nul(NulError(1, [31383, 0]))"},
  };
  for (const auto& r : rows) {
    auto guard = zolvi::create_instance_guard(r.name);
    ASSERT_FALSE(guard.ok());
    EXPECT_EQ(zolvi::instance_guard_error_description(guard.failure()), r.description);
  }
}

TEST(instance_guard, zero_in_the_name_makes_no_mutex) {
  const std::string prefix = unique_name("nul");
  auto guard = zolvi::create_instance_guard(prefix + std::string(1, '\0') + "rest");
  ASSERT_FALSE(guard.ok());
  ASSERT_TRUE(std::holds_alternative<zolvi::nul_error>(guard.failure().kind));
  // Had the name reached the system, it would have stopped at the zero.
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, wide(prefix).c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(instance_guard, first_holds_and_release_frees_the_name) {
  const std::string name = unique_name("release");
  auto first = zolvi::create_instance_guard(name);
  ASSERT_TRUE(first.ok());
  EXPECT_TRUE(zolvi::is_first_instance(*first));

  auto second = zolvi::create_instance_guard(name);
  ASSERT_TRUE(second.ok());
  EXPECT_FALSE(zolvi::is_first_instance(*second));
  EXPECT_FALSE(second->mutex_handle.has_value());

  zolvi::release_instance_guard(*first);
  EXPECT_FALSE(zolvi::is_first_instance(*first));
  zolvi::release_instance_guard(*first);  // a second release does nothing
  zolvi::release_instance_guard(*second);

  auto again = zolvi::create_instance_guard(name);
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(zolvi::is_first_instance(*again));
}

TEST(instance_guard, name_held_by_an_event_is_mutex_error_6) {
  const std::string name = unique_name("event");
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, wide(name).c_str());
  ASSERT_NE(event, nullptr);
  auto guard = zolvi::create_instance_guard(name);
  ASSERT_FALSE(guard.ok());
  EXPECT_EQ(zolvi::instance_guard_failure_text(guard.failure()), "Failed to create instance check: MutexError(6)");

  // A separate program meets the same failure, reports it and ends with 101.
  release_event release(name);
  child_process probe(probe_command(name, release.name));
  ASSERT_TRUE(probe.started());
  EXPECT_EQ(probe.wait(30s), 101u);
  // On a line of its own; the C run time writes the line end as CR LF.
  EXPECT_EQ(probe.error_output(), "Failed to create instance check: MutexError(6)\r\n");
  EXPECT_EQ(probe.rest_of_output(), "");
  CloseHandle(event);
}

TEST(instance_guard, second_process_is_turned_away_while_the_first_runs) {
  const std::string name = unique_name("two");
  release_event release(name);
  {
    auto mine = zolvi::create_instance_guard(name);
    ASSERT_TRUE(mine.ok());
    ASSERT_TRUE(zolvi::is_first_instance(*mine));

    child_process second(probe_command(name, release.name));
    ASSERT_TRUE(second.started());
    EXPECT_EQ(second.wait(30s), 0u);
    EXPECT_EQ(second.rest_of_output(), "");
    EXPECT_EQ(second.error_output(), "");
  }  // the guard goes out of scope and closes its handle

  // With the first copy gone, the next one to start is the first instance, and
  // now this process is the one turned away.
  child_process holder(probe_command(name, release.name));
  ASSERT_TRUE(holder.started());
  EXPECT_EQ(holder.read_line(30s), "held");
  auto late = zolvi::create_instance_guard(name);
  ASSERT_TRUE(late.ok());
  EXPECT_FALSE(zolvi::is_first_instance(*late));
  release.set();
  EXPECT_EQ(holder.wait(30s), 0u);

  auto after = zolvi::create_instance_guard(name);
  ASSERT_TRUE(after.ok());
  EXPECT_TRUE(zolvi::is_first_instance(*after));
}

TEST(instance_guard, of_copies_started_together_exactly_one_is_first) {
  const std::string name = unique_name("race");
  release_event release(name);
  std::vector<std::unique_ptr<child_process>> copies;
  for (int i = 0; i < 6; ++i) {
    copies.push_back(std::make_unique<child_process>(probe_command(name, release.name)));
    ASSERT_TRUE(copies.back()->started());
  }
  // The copies turned away end by themselves; the one holder waits for the event.
  std::vector<child_process*> running;
  const ULONGLONG deadline = GetTickCount64() + 30000;
  do {
    running.clear();
    for (auto& copy : copies) {
      if (!copy->wait(0ms)) running.push_back(copy.get());
    }
    if (running.size() <= 1) break;
    Sleep(20);
  } while (GetTickCount64() < deadline);
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running.front()->read_line(30s), "held");
  release.set();
  for (auto& copy : copies) EXPECT_EQ(copy->wait(30s), 0u);
}
