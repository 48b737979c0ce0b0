// The system's generator on Windows: BCryptGenRandom with the system's
// preferred generator, which needs no algorithm handle of our own.
#include "window_shell/win32/random_source.hpp"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <cstddef>

namespace zs::win32 {
namespace {

class bcrypt_source final : public random_source {
 public:
  bool fill(std::span<unsigned char> bytes) override {
    // One call takes at most a ULONG's worth of bytes.
    constexpr std::size_t most = 0x7fffffff;
    for (std::size_t filled = 0; filled < bytes.size();) {
      const auto count = static_cast<ULONG>(std::min(most, bytes.size() - filled));
      const NTSTATUS status = BCryptGenRandom(nullptr, bytes.data() + filled, count, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
      if (status < 0) return false;
      filled += count;
    }
    return true;
  }
};

}  // namespace

random_source& system_random() {
  static bcrypt_source source;
  return source;
}

}  // namespace zs::win32
