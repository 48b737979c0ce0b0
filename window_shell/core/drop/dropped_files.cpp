/*
 * Turns a text/uri-list into local file paths, one line at a time. Each line is trimmed, and blank
 * lines and '#' comments are skipped. The rest is parsed as a URL, and only file: URLs with no
 * host or "localhost" are kept. Their path segments are percent-decoded, joined with "/" and added
 * once, in first-seen order.
 */
#include "window_shell/core/drop/dropped_files.hpp"

#include <algorithm>

#include "window_shell/core/url/percent_encoding.hpp"
#include "window_shell/core/url/url.hpp"

namespace zs {
namespace {

std::string_view trimmed(std::string_view line) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  return line;
}

}  // namespace

std::vector<std::string> dropped_file_paths(std::string_view uri_list, drag_source source) {
  std::vector<std::string> paths;
  if (source != drag_source::another_program) return paths;
  while (!uri_list.empty()) {
    const auto end = uri_list.find('\n');
    const std::string_view line = trimmed(uri_list.substr(0, end));
    // A last line with no trailing newline is still read.
    uri_list = end == std::string_view::npos ? std::string_view() : uri_list.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    auto address = parse_url(line);
    if (!address.ok() || address->scheme != "file" || address->has_opaque_path) continue;
    if (!address->host.empty() && address->host != "localhost") continue;
    // The parser has already taken out "." and ".." segments.
    std::string path;
    // For example, segments "tmp" and "a%20b" give "/tmp/a b".
    for (const auto& segment : address->path) path += "/" + url_detail::percent_decode(segment);
    if (path.empty() || path.find('\0') != std::string::npos) continue;
    // A repeated path keeps the position of its first occurrence.
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(std::move(path));
  }
  return paths;
}

}  // namespace zs
