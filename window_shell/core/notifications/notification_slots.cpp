/*
 * Turns one web view's notification events into ordered steps for the backend. It keeps an
 * oldest-first deque of at most capacity_ slots. show picks a slot by tag, by free room or by age,
 * and hands it to place. place sends into an idle slot, or, while a send is in flight, keeps the
 * notification as that slot's single waiting entry. sent, page_closed and desktop_closed settle a
 * slot once the desktop or the page answers.
 */
#include "window_shell/core/notifications/notification_slots.hpp"

#include <algorithm>

namespace zs {

// A capacity of 0 becomes 1, so a full show always has a slot to take.
notification_slots::notification_slots(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

notification_slots::slot* notification_slots::find_page(std::uint64_t page) {
  for (auto& s : slots_) {
    if (s.shown == page || (s.next && *s.next == page)) return &s;
  }
  return nullptr;
}

// Puts `page` in slot `s` in place of what it holds.
std::vector<notification_step> notification_slots::place(slot& s, std::uint64_t page, const std::string& tag) {
  std::vector<notification_step> steps;
  if (s.in_flight) {
    // The desktop has not answered yet: only the latest waiting one is kept.
    if (s.next) steps.push_back({notification_step::kind::close_page, *s.next});
    // A new waiting entry cancels a pending close, so the slot stays to send it.
    s.next = page;
    s.next_tag = tag;
    s.close_when_sent = false;
    return steps;
  }
  // The page hears that its old one is gone. The send carries the old desktop id as `replaces`,
  // and desktop stays 0 until sent() brings the new one.
  steps.push_back({notification_step::kind::close_page, s.shown});
  s.shown = page;
  s.tag = tag;
  s.in_flight = true;
  steps.push_back({notification_step::kind::send, page, s.desktop});
  s.desktop = 0;
  return steps;
}

std::vector<notification_step> notification_slots::show(std::uint64_t page, const std::string& tag) {
  // An empty tag never matches. A slot is matched by its latest tag (the waiting one's, if any)
  // and keeps its place in the age order.
  if (!tag.empty()) {
    for (auto& s : slots_) {
      const std::string& current = s.next ? s.next_tag : s.tag;
      if (current == tag) return place(s, page, tag);
    }
  }
  if (slots_.size() < capacity_) {
    slots_.push_back({page, tag, 0, true, std::nullopt, {}, false});
    return {{notification_step::kind::send, page, 0}};
  }
  // The oldest slot takes the new one and becomes the newest.
  slot oldest = std::move(slots_.front());
  slots_.pop_front();
  slots_.push_back(std::move(oldest));
  return place(slots_.back(), page, tag);
}

std::vector<notification_step> notification_slots::sent(std::uint64_t page, std::uint32_t desktop) {
  std::vector<notification_step> steps;
  auto it = std::find_if(slots_.begin(), slots_.end(), [&](const slot& s) { return s.in_flight && s.shown == page; });
  if (it == slots_.end()) return steps;
  it->in_flight = false;
  it->desktop = desktop;
  // The page already closed it, so the page is not told; only a bubble that did appear is taken
  // off.
  if (it->close_when_sent) {
    if (desktop) steps.push_back({notification_step::kind::close_desktop, 0, 0, desktop});
    slots_.erase(it);
    return steps;
  }
  if (!desktop && !it->next) {
    // Not shown: the page hears that it is closed.
    steps.push_back({notification_step::kind::close_page, page});
    slots_.erase(it);
    return steps;
  }
  // The waiting one now replaces the shown one, using the id just received (0 if the send failed).
  if (it->next) {
    const std::uint64_t next = *it->next;
    const std::string tag = it->next_tag;
    it->next.reset();
    return place(*it, next, tag);
  }
  return steps;
}

std::vector<notification_step> notification_slots::page_closed(std::uint64_t page) {
  std::vector<notification_step> steps;
  auto it = std::find_if(slots_.begin(), slots_.end(),
                         [&](const slot& s) { return s.shown == page || (s.next && *s.next == page); });
  if (it == slots_.end()) return steps;
  if (it->next && *it->next == page) {
    it->next.reset();
    return steps;
  }
  if (it->in_flight) {
    // What waits behind it still goes out; else it goes once the desktop answers.
    if (!it->next) it->close_when_sent = true;
    return steps;
  }
  if (it->desktop) steps.push_back({notification_step::kind::close_desktop, 0, 0, it->desktop});
  slots_.erase(it);
  return steps;
}

std::optional<std::uint64_t> notification_slots::desktop_closed(std::uint32_t desktop) {
  if (!desktop) return std::nullopt;
  auto it =
      std::find_if(slots_.begin(), slots_.end(), [&](const slot& s) { return !s.in_flight && s.desktop == desktop; });
  if (it == slots_.end()) return std::nullopt;
  const std::uint64_t page = it->shown;
  slots_.erase(it);
  return page;
}

std::optional<std::uint64_t> notification_slots::page_of(std::uint32_t desktop) const {
  if (!desktop) return std::nullopt;
  for (const auto& s : slots_) {
    if (!s.in_flight && s.desktop == desktop) return s.shown;
  }
  return std::nullopt;
}

std::vector<std::uint32_t> notification_slots::desktop_ids() const {
  std::vector<std::uint32_t> ids;
  for (const auto& s : slots_) {
    if (s.desktop) ids.push_back(s.desktop);
  }
  return ids;
}

}  // namespace zs
