// Taking the value of a build-time parse: the context's fixed texts always
// parse, so a failure here means the program was built with a bad value, and
// the building thread ends with the failure's text.
#pragma once
#include <string>
#include <utility>

#include "window_shell/core/base/result.hpp"

namespace zolvi {

inline std::string debug_text(const zs::error& failure) { return failure.text; }

template <typename T, typename E>
T unwrap(zs::result<T, E>&& parsed) {
  if (!parsed.ok()) throw zs::unwrap_failure(debug_text(parsed.failure()));
  return std::move(parsed).value();
}

}  // namespace zolvi
