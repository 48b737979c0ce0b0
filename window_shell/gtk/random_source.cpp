// The system's generator on Linux: getrandom(2), which waits only until the
// kernel's pool has been seeded once after boot and never fails after that
// except by an interrupting signal.
#include "window_shell/gtk/random_source.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstddef>

namespace zs::gtk {
namespace {

class getrandom_source final : public random_source {
 public:
  bool fill(std::span<unsigned char> bytes) override {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
      const auto got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
      if (got < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      filled += static_cast<std::size_t>(got);
    }
    return true;
  }
};

}  // namespace

random_source& system_random() {
  static getrandom_source source;
  return source;
}

}  // namespace zs::gtk
