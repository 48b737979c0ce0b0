// The desktop's notifications as the shell uses them for its own notices
// (the end of a download). Each platform gives its own: on Linux the
// freedesktop notification service on the session bus.
#pragma once
#include <functional>
#include <string>

namespace zs {

struct desktop_notice {
  std::string summary;
  std::string body;
  bool failure = false;  // a failure's notice, which the desktop may show as one
};

class desktop_notifier {
 public:
  virtual ~desktop_notifier() = default;
  // Loop thread; returns at once. `undelivered` runs on the loop thread when
  // the desktop could not be told (no notification service), so the caller
  // can tell the user some other way.
  virtual void tell(desktop_notice notice, std::function<void()> undelivered) = 0;
};

}  // namespace zs
