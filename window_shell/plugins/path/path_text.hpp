// Paths as texts, by the POSIX rules: "/" separates, a path that begins with
// "/" is absolute, "." is the folder itself and ".." its parent. Nothing here
// looks at the file system, so a path need not exist.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zs::path_text {

inline constexpr std::string_view separator = "/";
inline constexpr std::string_view delimiter = ":";

bool is_absolute(std::string_view path);

// Runs of "/" become one, "." parts go, ".." takes away the part before it
// (at the root it is dropped; at the start of a relative path it stays). A
// trailing "/" is kept; the empty path gives ".".
std::string normalize(std::string_view path);

// The non-empty parts joined with "/" and normalised; "." when none is left.
std::string join(const std::vector<std::string>& parts);

// An absolute, normalised path without a trailing "/": the parts are taken
// from the last towards the first until one is absolute, and a path still
// relative then is taken against `working_directory`. Empty parts count for
// nothing.
std::string resolve(const std::vector<std::string>& parts, std::string_view working_directory);

// The last part, trailing "/" ignored; "" for "" and for "/". When `ext` is
// given and the name ends with it but is not all of it, that ending is cut.
std::string basename(std::string_view path, const std::optional<std::string>& ext = std::nullopt);

// Everything before the last part, trailing "/" ignored: "." when the path
// has no folder part, "/" for a part right under the root.
std::string dirname(std::string_view path);

// The last part's ending from its last "." on: "" when it has no ".", when
// its only "." begins it (".profile") and for "." and "..". "name." gives ".".
std::string extname(std::string_view path);

}  // namespace zs::path_text
