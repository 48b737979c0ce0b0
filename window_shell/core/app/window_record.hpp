// The shared record behind app_window handles.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "window_shell/core/app/backend.hpp"

namespace zs {

class application;

struct window_record : std::enable_shared_from_this<window_record> {
  std::string label;
  std::weak_ptr<application> app;
  // The address the web view was opened on (the requester of its assets).
  std::string first_address;
  // Loop thread only: null before creation and after destruction.
  std::unique_ptr<native_window> native;
  std::atomic<bool> alive{true};
  // The page load the web view shows now: a number of the application's,
  // drawn afresh for each new document (a navigation, a reload, a page brought
  // back after its web process ended), never the same for two loads of any
  // window. What a page left behind (its event listeners) is tied to it.
  std::atomic<std::uint64_t> page_load{0};
  // A window a page opened (window.open, a link aimed at a new window): not
  // one of the application's own, so closing it asks nobody.
  bool page_popup = false;
};

}  // namespace zs
