// Random bytes good enough for secrets. The core takes a source instead of
// asking the system itself, so that it stays the same on every platform and a
// test can hand it a generator that fails. Each platform backend hands out
// the system's own generator (gtk/ on Linux, win32/ on Windows).
#pragma once
#include <span>

namespace zs {

class random_source {
 public:
  virtual ~random_source() = default;
  // Fills every byte; false when the generator failed, and the bytes must not be used.
  virtual bool fill(std::span<unsigned char> bytes) = 0;
};

}  // namespace zs
