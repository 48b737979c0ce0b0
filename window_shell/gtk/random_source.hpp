// The system's cryptographic generator on this platform (getrandom(2)), which
// the backend hands the core as its random source.
#pragma once
#include "window_shell/core/base/random_source.hpp"

namespace zs::gtk {

// Any thread may use it.
random_source& system_random();

}  // namespace zs::gtk
