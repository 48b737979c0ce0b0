// The application identifier, written once: the context's identity carries
// it, the shell names the application's own data folders with it, and the
// single-instance guard takes it as its name before any context exists.
// cmake/package_record.cmake reads it from here for the package's files.
#pragma once
#include <string_view>

namespace zolvi {

inline constexpr std::string_view app_identifier = "com.zolvipc2.app";

}  // namespace zolvi
