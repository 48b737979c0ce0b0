// One web view's notifications on the desktop: a bounded number at once, the
// latest always shown, at most one call in flight per slot.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "window_shell/core/notifications/notification_slots.hpp"

namespace {

using step = zs::notification_step;
using kind = zs::notification_step::kind;

// Plays the desktop: answers every send at once with ids of its own (the id
// replaced stays the id), and keeps what is on screen.
struct desktop {
  zs::notification_slots slots{3};
  std::uint32_t next_id = 100;
  std::set<std::uint32_t> on_screen;
  std::set<std::uint64_t> closed_pages;
  std::vector<std::uint64_t> sent_pages;
  std::vector<step> in_flight;  // sends not answered yet

  void run(const std::vector<step>& steps) {
    for (const auto& s : steps) {
      if (s.what == kind::send) {
        sent_pages.push_back(s.page);
        in_flight.push_back(s);
      } else if (s.what == kind::close_desktop) {
        on_screen.erase(s.desktop);
      } else {
        closed_pages.insert(s.page);
      }
    }
  }
  // The desktop answers the oldest call in flight.
  void answer_one() {
    ASSERT_FALSE(in_flight.empty());
    step s = in_flight.front();
    in_flight.erase(in_flight.begin());
    const std::uint32_t id = s.replaces ? s.replaces : next_id++;
    on_screen.insert(id);
    run(slots.sent(s.page, id));
  }
  void answer_all() {
    while (!in_flight.empty()) answer_one();
  }
};

TEST(notification_slots, a_flood_keeps_three_on_screen_and_the_latest_shown) {
  desktop d;
  for (std::uint64_t page = 1; page <= 10000; ++page) d.run(d.slots.show(page, ""));
  // Only the three first sends went out; the rest wait, coalesced.
  EXPECT_EQ(d.in_flight.size(), 3u);
  d.answer_all();
  EXPECT_EQ(d.on_screen.size(), 3u);
  EXPECT_LE(d.sent_pages.size(), 6u) << "a flood costs at most one more call a slot";
  // The three latest are on the desktop; every other one was closed for the page.
  std::set<std::uint64_t> shown;
  for (auto id : d.on_screen) shown.insert(d.slots.page_of(id).value_or(0));
  EXPECT_EQ(shown, (std::set<std::uint64_t>{9998, 9999, 10000}));
  EXPECT_EQ(d.closed_pages.size(), 10000u - 3u);
  EXPECT_FALSE(d.closed_pages.count(10000));
  EXPECT_EQ(d.slots.size(), 3u);
}

TEST(notification_slots, past_the_slots_the_oldest_is_replaced_in_place) {
  desktop d;
  for (std::uint64_t page = 1; page <= 3; ++page) d.run(d.slots.show(page, ""));
  d.answer_all();
  ASSERT_EQ(d.on_screen, (std::set<std::uint32_t>{100, 101, 102}));
  d.run(d.slots.show(4, ""));
  ASSERT_EQ(d.in_flight.size(), 1u);
  EXPECT_EQ(d.in_flight[0].replaces, 100u) << "the oldest's desktop id is reused";
  EXPECT_TRUE(d.closed_pages.count(1));
  d.answer_all();
  EXPECT_EQ(d.slots.page_of(100), std::optional<std::uint64_t>(4));
  EXPECT_EQ(d.on_screen.size(), 3u);
}

TEST(notification_slots, the_same_tag_takes_the_place_of_the_one_on_screen) {
  desktop d;
  d.run(d.slots.show(1, "chat-7"));
  d.run(d.slots.show(2, "chat-9"));
  d.answer_all();
  d.run(d.slots.show(3, "chat-7"));
  ASSERT_EQ(d.in_flight.size(), 1u);
  EXPECT_EQ(d.in_flight[0].replaces, 100u);
  d.answer_all();
  EXPECT_EQ(d.slots.size(), 2u);
  EXPECT_TRUE(d.closed_pages.count(1));
  EXPECT_FALSE(d.closed_pages.count(2));
}

TEST(notification_slots, closes_from_either_side) {
  desktop d;
  d.run(d.slots.show(1, ""));
  d.run(d.slots.show(2, ""));
  d.answer_all();
  // The page closes one: it leaves the desktop.
  d.run(d.slots.page_closed(1));
  EXPECT_EQ(d.on_screen, (std::set<std::uint32_t>{101}));
  // The user dismisses the other: the page is told which one it was.
  EXPECT_EQ(d.slots.desktop_closed(101), std::optional<std::uint64_t>(2));
  EXPECT_EQ(d.slots.size(), 0u);
  EXPECT_EQ(d.slots.desktop_closed(101), std::nullopt);

  // Closed by the page while its send is in flight: taken off once shown.
  d.run(d.slots.show(3, ""));
  d.run(d.slots.page_closed(3));
  d.answer_all();
  EXPECT_FALSE(d.on_screen.count(102));
  EXPECT_EQ(d.slots.size(), 0u);
}

TEST(notification_slots, a_send_the_desktop_refused_closes_the_page_notification) {
  desktop d;
  d.run(d.slots.show(1, ""));
  d.in_flight.clear();
  d.run(d.slots.sent(1, 0));
  EXPECT_TRUE(d.closed_pages.count(1));
  EXPECT_EQ(d.slots.size(), 0u);
}

}  // namespace
