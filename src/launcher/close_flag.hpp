// close_confirmed: the one boolean that carries the user's confirming answer
// from the close dialog back to the window-event handler. Its lock poisons:
// when work fails while holding it, every later attempt to take it fails.
#pragma once
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/app/status.hpp"

namespace zolvi {

struct poisoned_lock : std::runtime_error {
  poisoned_lock()
      : std::runtime_error("the lock of close_confirmed is poisoned: an earlier holder failed while holding it") {}
};

class close_confirmed {
 public:
  // A held span of the lock. Leaving it by an exception poisons the lock.
  class held {
   public:
    explicit held(close_confirmed& flag);
    ~held();
    held(const held&) = delete;
    held& operator=(const held&) = delete;
    bool& value() { return flag_.value_; }

   private:
    close_confirmed& flag_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_at_entry_;
  };

  // Waits while another thread holds the lock; throws poisoned_lock once poisoned.
  held lock() { return held(*this); }
  bool poisoned() const;

 private:
  mutable std::mutex mutex_;
  bool value_ = false;
  bool poisoned_ = false;
};

// The set-up hook: registers the application's one flag, false. Always succeeds.
zs::status register_close_flag(zs::app_handle& app);

}  // namespace zolvi
