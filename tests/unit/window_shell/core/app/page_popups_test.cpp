// A page's request for a new window, as the application carries it out on
// the hand-driven backend: the popup it makes, and what it writes on the
// opener's console when it makes none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.hpp"
#include "window_shell/core/app/label.hpp"
#include "window_shell/core/app/window_builder.hpp"
#include "window_shell/core/page_windows/popup_window.hpp"

namespace {

using namespace shell_test;

// Records the labels of windows that got a close request or a destroyed event, in order.
struct heard {
  std::vector<std::string> closes;
  std::vector<std::string> destroyed;
};

// The handler vetoes every close request it sees. Any window that closes anyway was therefore
// never shown to the close handlers.
running_app start_hearing(heard& log) {
  auto b = builder();
  zs::add_window_event_handler(b, [&log](const zs::app_window& w, zs::window_event& event) {
    if (std::holds_alternative<zs::close_requested>(event)) {
      log.closes.push_back(w.label());
      zs::veto_close_request(event);  // every window of the application asks first
    }
    if (std::holds_alternative<zs::window_destroyed>(event)) log.destroyed.push_back(w.label());
  });
  return start(std::move(b), context_with({window("main")}));
}

TEST(page_popups, a_popup_is_a_window_of_its_own_related_to_its_opener_and_closes_without_asking) {
  heard log;
  auto r = start_hearing(log);
  ASSERT_TRUE(r.app);
  // page_open returns the new popup's label, or an empty string when no window was opened.
  const std::string popup = r.backend->page_open("main", "zolvi://localhost/chat.html");
  ASSERT_EQ(popup, "popup-1");
  EXPECT_TRUE(zs::is_valid_label(popup));
  const auto* state = r.backend->window(popup);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->related_label, "main");
  EXPECT_TRUE(state->page_popup);
  EXPECT_EQ(state->address, "zolvi://localhost/chat.html");
  // A popup's title is its address.
  EXPECT_EQ(state->settings.title, "zolvi://localhost/chat.html");
  // It gets the start-up scripts any window gets, with its own label.
  const auto* main = r.backend->window("main");
  EXPECT_EQ(state->startup_scripts.size(), main->startup_scripts.size());
  EXPECT_EQ(state->shell_world_scripts, main->shell_world_scripts);
  // The scripts differ only because the labels script carries the popup's label.
  EXPECT_NE(state->startup_scripts, main->startup_scripts);
  auto labels = zs::all_window_labels(r.handle());
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<std::string>{"main", "popup-1"}));

  // The user closes it: nobody is asked, and it goes.
  ASSERT_TRUE(r.backend->user_close(popup));
  r.pump();
  EXPECT_TRUE(state->destroyed);
  // The handler vetoes every request, yet the popup closed, so popups skip close handlers
  // entirely. Their destroyed event still reaches the handlers.
  EXPECT_EQ(log.closes, std::vector<std::string>{});
  EXPECT_EQ(log.destroyed, std::vector<std::string>{"popup-1"});
  // The application's own window is still asked about.
  ASSERT_TRUE(r.backend->user_close("main"));
  // The application's own window was vetoed, so it stays open.
  EXPECT_EQ(log.closes, std::vector<std::string>{"main"});
  EXPECT_FALSE(r.backend->window("main")->destroyed);
}

TEST(page_popups, a_popup_closing_itself_through_the_window_plugin_asks_nobody_either) {
  heard log;
  auto r = start_hearing(log);
  const std::string popup = r.backend->page_open("main", "");
  ASSERT_EQ(popup, "popup-1");
  // An empty address opens about:blank.
  EXPECT_EQ(r.backend->window(popup)->address, "about:blank");
  auto handle = r.app->find_window(popup);
  ASSERT_TRUE(handle);
  // A close requested through a handle also bypasses the close handlers, the same as a user close.
  ASSERT_TRUE(zs::request_window_close(*handle).ok());
  r.pump();
  EXPECT_TRUE(r.backend->window(popup)->destroyed);
  EXPECT_EQ(log.closes, std::vector<std::string>{});
}

// Popup labels count up from 1 and skip any label already taken. Because "popup-2" belongs to an
// ordinary window, the page's windows become popup-1, popup-3 and popup-4.
TEST(page_popups, labels_count_on_past_the_ones_taken_and_every_popup_has_its_own) {
  heard log;
  auto r = start_hearing(log);
  ASSERT_TRUE(zs::build_window_from_settings(r.handle(), window("popup-2")).ok());
  EXPECT_EQ(r.backend->page_open("main", "zolvi://localhost/a"), "popup-1");
  EXPECT_EQ(r.backend->page_open("main", "zolvi://localhost/b"), "popup-3");
  // A popup opens popups of its own, related to it.
  EXPECT_EQ(r.backend->page_open("popup-3", "zolvi://localhost/c"), "popup-4");
  EXPECT_EQ(r.backend->window("popup-4")->related_label, "popup-3");
  // A window built from settings is not a popup, even when its label looks like one.
  EXPECT_EQ(r.backend->window("popup-2")->page_popup, false);
}

TEST(page_popups, no_more_than_the_bound_are_open_at_once_and_one_that_closes_makes_room) {
  heard log;
  auto r = start_hearing(log);
  std::vector<std::string> made;
  for (std::size_t i = 0; i < zs::max_open_popups + 5; ++i) {
    // On even passes the opener is the first popup, or main when none exists yet. This shows that
    // popups opened by popups count against the same bound.
    auto label = r.backend->page_open(i % 2 ? "main" : (made.empty() ? "main" : made.front()), "zolvi://localhost/");
    if (!label.empty()) made.push_back(label);
  }
  EXPECT_EQ(made.size(), zs::max_open_popups);
  const auto& lines = r.backend->window("main")->console_lines;
  ASSERT_FALSE(lines.empty());
  // The refusal is written to the opener's console; the line checked here comes from a pass where
  // main was the opener.
  EXPECT_EQ(lines.back(), "window not opened: 16 windows that pages opened are open already");
  ASSERT_TRUE(r.backend->user_close(made.back()));
  r.pump();
  // Refused openings use up no numbers: sixteen popups took popup-1 to popup-16, so after one
  // closes the next is popup-17. A further request fails again, because sixteen are open.
  EXPECT_EQ(r.backend->page_open("main", "zolvi://localhost/"), "popup-17");
  EXPECT_EQ(r.backend->page_open("main", "zolvi://localhost/"), "");
}

// Only http, https, mailto and tel addresses open a window. Any other scheme is refused with a
// console line that names the address.
TEST(page_popups, what_opens_no_window_says_so_on_the_opener_console) {
  heard log;
  auto r = start_hearing(log);
  struct row {
    const char* address;
    const char* line;
  };
  const row rows[] = {
      {"file:///etc/passwd",
       "window not opened on `file:///etc/passwd`: a new window opens only on an http, https, mailto or tel address"},
      {"javascript:alert(1)",
       "window not opened on `javascript:alert(1)`: a new window opens only on an http, https, mailto or tel "
       "address"},
  };
  for (const row& r2 : rows) {
    EXPECT_EQ(r.backend->page_open("main", r2.address), "") << r2.address;
    ASSERT_FALSE(r.backend->window("main")->console_lines.empty());
    EXPECT_EQ(r.backend->window("main")->console_lines.back(), r2.line);
  }
  // A page no pattern admits opens no empty window.
  r.backend->navigate("main", "https://outsider.example/");
  // After main has navigated to a page that no pattern admits, its request for an empty window is
  // also refused.
  EXPECT_EQ(r.backend->page_open("main", ""), "");
  EXPECT_NE(r.backend->window("main")->console_lines.back().find("opens no empty windows"), std::string::npos);
  EXPECT_EQ(zs::all_window_labels(r.handle()), std::vector<std::string>{"main"});
}

}  // namespace
