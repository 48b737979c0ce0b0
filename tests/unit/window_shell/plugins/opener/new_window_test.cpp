// A page's new window for an address the launcher does not show: handed to
// the system's default program as the link-click script would hand a click,
// judged by the same gate and the opener's scope.
#include <chrono>
#include <thread>

#include "tests/support/plugin_fixture.hpp"

using plugins_test::fixture;

namespace {

// Runs the loop until the opener has been given `count` addresses in all, or
// the console of `label` has a line, for at most five seconds.
void settle(fixture& f, std::size_t count, const std::string& label = "main") {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    f.backend->run_pending();
    {
      std::lock_guard lock(f.urls->mutex);
      if (f.urls->opened.size() >= count) return;
    }
    if (!f.backend->window(label)->console_lines.empty()) return;
    if (std::chrono::steady_clock::now() > deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::vector<std::string> opened(fixture& f) {
  std::lock_guard lock(f.urls->mutex);
  std::vector<std::string> out;
  for (const auto& [address, program] : f.urls->opened) out.push_back(address);
  return out;
}

}  // namespace

TEST(new_window, another_web_mail_or_phone_address_reaches_the_default_program_from_own_and_admitted_pages) {
  fixture f;
  for (const char* page : {"zolvi://localhost/", "https://chat.zolvi.example/chat/"}) {
    f.backend->navigate("main", page);
    const auto before = opened(f).size();
    EXPECT_EQ(f.backend->page_open("main", "https://outsider.example/a?b=c#d"), "") << page;
    settle(f, before + 1);
    EXPECT_EQ(f.backend->page_open("main", "mailto:someone@zolvi.example"), "") << page;
    settle(f, before + 2);
    const auto got = opened(f);
    ASSERT_EQ(got.size(), before + 2) << page;
    EXPECT_EQ(got[before], "https://outsider.example/a?b=c#d");
    EXPECT_EQ(got[before + 1], "mailto:someone@zolvi.example");
    EXPECT_EQ(f.backend->window("main")->console_lines, std::vector<std::string>{}) << page;
  }
  // An admitted address is a window of the launcher, not the browser's.
  EXPECT_EQ(f.backend->page_open("main", "https://www.zolvi.example/signup/"), "popup-1");
  EXPECT_EQ(opened(f).size(), 4u);
}

TEST(new_window, a_page_no_pattern_admits_hands_nothing_on_and_hears_why_on_its_console) {
  fixture f;
  f.backend->navigate("main", "https://outsider.example/page/");
  EXPECT_EQ(f.backend->page_open("main", "https://elsewhere.example/"), "");
  settle(f, 1);
  EXPECT_EQ(opened(f), std::vector<std::string>{});
  const auto& lines = f.backend->window("main")->console_lines;
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "window not opened: " + zs::not_allowed_by_acl("plugin:opener|open_url")) << lines[0];
}

TEST(new_window, the_system_failing_to_open_the_address_is_written_on_the_console) {
  fixture f;
  f.urls->failure = "no application is registered for https (code 1)";
  EXPECT_EQ(f.backend->page_open("main", "https://outsider.example/"), "");
  settle(f, 1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (f.backend->window("main")->console_lines.empty() && std::chrono::steady_clock::now() < deadline) {
    f.backend->run_pending();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(f.backend->window("main")->console_lines,
            std::vector<std::string>{"window not opened: no application is registered for https (code 1)"});
}
