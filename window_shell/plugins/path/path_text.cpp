/*
 * Path texts by POSIX rules without touching the file system. parts_of splits a path into its
 * non-empty segments, and normalize rebuilds a path from them after recording absoluteness and a
 * trailing "/". join and resolve assemble strings and hand them to normalize. basename, dirname
 * and extname work on the text after trailing separators are trimmed, and extname goes through
 * basename.
 */
#include "window_shell/plugins/path/path_text.hpp"

namespace zs::path_text {
namespace {

// "//a///b/" gives ["a", "b"]; the leading and trailing "/" are lost, so callers must record them
// first.
std::vector<std::string_view> parts_of(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  while (at < path.size()) {
    // find returns npos past the last "/", and min turns that into the end of the text.
    const std::size_t end = std::min(path.find('/', at), path.size());
    if (end > at) parts.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

// The path without its trailing "/" (all of them); "/" stays "/".
std::string_view without_trailing_separators(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

}  // namespace

bool is_absolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string normalize(std::string_view path) {
  if (path.empty()) return ".";
  // Recorded before splitting, because parts_of discards both facts.
  const bool absolute = is_absolute(path);
  const bool trailing = path.back() == '/';
  std::vector<std::string_view> kept;
  for (std::string_view part : parts_of(path)) {
    if (part == ".") continue;
    if (part == "..") {
      // ".." cancels a kept name but not an earlier ".."; "../../a" keeps both. In an absolute
      // path, "/.." is dropped.
      if (!kept.empty() && kept.back() != "..")
        kept.pop_back();
      else if (!absolute)
        kept.push_back(part);
      continue;
    }
    kept.push_back(part);
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i) out += '/';
    out += kept[i];
  }
  // "a/.." gives "." and "a/../" gives "./"; an absolute path always keeps at least "/".
  if (out.empty()) return trailing ? "./" : ".";
  if (trailing && out.back() != '/') out += '/';
  return out;
}

// ["a", "", "b/"] gives "a/b/" because normalize keeps the trailing "/"; an empty list gives ".".
std::string join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return normalize(joined);
}

std::string resolve(const std::vector<std::string>& parts, std::string_view working_directory) {
  std::string path;
  // The scan stops once the path is absolute: ["/a", "b", "/c", "d"] gives "/c/d".
  for (auto part = parts.rbegin(); part != parts.rend() && !is_absolute(path); ++part) {
    if (part->empty()) continue;
    path = path.empty() ? *part : *part + "/" + path;
  }
  if (!is_absolute(path))
    path = path.empty() ? std::string(working_directory) : std::string(working_directory) + "/" + path;
  // A working directory that is not absolute itself still gives an absolute answer.
  if (!is_absolute(path)) path.insert(path.begin(), '/');
  // normalize may keep a trailing "/"; it is trimmed here, but a lone "/" stays.
  return std::string(without_trailing_separators(normalize(path)));
}

std::string basename(std::string_view path, const std::optional<std::string>& ext) {
  path = without_trailing_separators(path);
  if (path == "/") return "";
  std::string_view name = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
  // A name equal to the ending stays whole: ".txt" with ".txt" gives ".txt".
  if (ext && !ext->empty() && name.size() > ext->size() && name.ends_with(*ext)) name.remove_suffix(ext->size());
  return std::string(name);
}

std::string dirname(std::string_view path) {
  if (path.empty()) return ".";
  path = without_trailing_separators(path);
  const std::size_t last = path.rfind('/');
  if (last == std::string_view::npos) return ".";
  std::string_view folder = without_trailing_separators(path.substr(0, last));
  // "/a" leaves "" and "//a" leaves "/", and both give "/".
  if (folder.empty() || folder.find_first_not_of('/') == std::string_view::npos) return "/";
  return std::string(folder);
}

std::string extname(std::string_view path) {
  const std::string name = basename(path);
  if (name == "." || name == "..") return "";
  const std::size_t dot = name.rfind('.');
  // ".profile" has its only dot at 0, so it has no ending.
  if (dot == std::string::npos || dot == 0) return "";
  return name.substr(dot);
}

}  // namespace zs::path_text
