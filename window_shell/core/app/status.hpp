// Success without a value, or an error text.
#pragma once
#include <variant>

#include "window_shell/core/base/result.hpp"

namespace zs {

using status = result<std::monostate>;

inline status success() { return std::monostate{}; }

}  // namespace zs
