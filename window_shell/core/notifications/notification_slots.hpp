// How many of one web view's notifications the desktop holds, and what a
// flood of them does. A page may create notifications in a loop; each would
// be a call to the desktop's notification service and a bubble on the
// screen. Here a web view has a few slots: a notification with the tag of
// one on screen takes its place (as the notification standard says); past
// the slots, a new one takes the place of the oldest, so the latest always
// shows and the desktop never holds more than the slots. While the desktop
// has not yet answered for a slot (it gives the id a replacement needs),
// newer notifications for that slot wait in it, and only the latest of them
// is sent: a flood costs at most one call in flight per slot.
//
// Notifications are named by the page-side id the backend gives them; the
// desktop's ids are those its service answers. The backend carries out the
// steps this class gives back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace zs {

struct notification_step {
  enum class kind {
    send,           // send `page`, replacing desktop id `replaces` (0: a new one)
    close_desktop,  // take desktop id `desktop` off the screen
    close_page,     // tell the page that `page` is closed (it was replaced or dropped)
  };
  kind what = kind::send;
  std::uint64_t page = 0;
  std::uint32_t replaces = 0;
  std::uint32_t desktop = 0;
};

class notification_slots {
 public:
  static constexpr std::size_t default_capacity = 3;
  explicit notification_slots(std::size_t capacity = default_capacity);

  // The page shows a notification.
  std::vector<notification_step> show(std::uint64_t page, const std::string& tag);
  // The desktop answered the send of `page` with its id (0: it failed).
  std::vector<notification_step> sent(std::uint64_t page, std::uint32_t desktop);
  // The page closed one of its notifications.
  std::vector<notification_step> page_closed(std::uint64_t page);
  // The desktop took one off the screen (the user dismissed it, it expired).
  // Gives the page-side id it showed, if any.
  std::optional<std::uint64_t> desktop_closed(std::uint32_t desktop);
  // The page-side id a desktop id shows, if any.
  std::optional<std::uint64_t> page_of(std::uint32_t desktop) const;
  // Every desktop id on screen (the web view goes).
  std::vector<std::uint32_t> desktop_ids() const;

  std::size_t size() const { return slots_.size(); }

 private:
  struct slot {
    std::uint64_t shown = 0;  // the page notification the desktop shows or is being sent
    std::string tag;
    std::uint32_t desktop = 0;  // 0 while the send is in flight
    bool in_flight = false;
    std::optional<std::uint64_t> next;  // waits for the answer, then replaces `shown`
    std::string next_tag;
    bool close_when_sent = false;
  };
  slot* find_page(std::uint64_t page);
  std::vector<notification_step> place(slot& s, std::uint64_t page, const std::string& tag);

  std::size_t capacity_;
  std::deque<slot> slots_;  // oldest first
};

}  // namespace zs
