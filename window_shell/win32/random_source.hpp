// The system's cryptographic generator on this platform (BCryptGenRandom), which
// the backend hands the core as its random source.
#pragma once
#include "window_shell/core/base/random_source.hpp"

namespace zs::win32 {

// Any thread may use it.
random_source& system_random();

}  // namespace zs::win32
