#include "src/launcher/close_flag.hpp"

namespace zolvi {

close_confirmed::held::held(close_confirmed& flag)
    : flag_(flag), lock_(flag.mutex_), exceptions_at_entry_(std::uncaught_exceptions()) {
  if (flag_.poisoned_) {
    lock_.unlock();
    throw poisoned_lock();
  }
}

close_confirmed::held::~held() {
  if (lock_.owns_lock() && std::uncaught_exceptions() > exceptions_at_entry_) flag_.poisoned_ = true;
}

bool close_confirmed::poisoned() const {
  std::lock_guard lock(mutex_);
  return poisoned_;
}

zs::status register_close_flag(zs::app_handle& app) {
  // A second registration would be dropped by the store; the first one wins.
  app.register_state<close_confirmed>(std::make_shared<close_confirmed>());
  return zs::success();
}

}  // namespace zolvi
