/*
 * Turns a configured content-security policy, given either as one text or as a name-to-sources
 * map, into an ordered directive list that can be edited and written back as a header value.
 * from_policy fills the list through set, which replaces the sources of a repeated name in its
 * first position. sources_of and find look names up by exact comparison, and to_header_value joins
 * the entries with "; " and single spaces. csp_additions_allowed separately answers whether a
 * directive may receive extra sources.
 */
#include "window_shell/core/assets/csp_policy.hpp"

#include <algorithm>

namespace zs {

namespace {

std::string_view trim(std::string_view text) {
  constexpr std::string_view blanks = " \t\r\n\f\v";
  std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

// Keeps empty pieces: "a;;b" gives "a", "", "b", and empty text gives one empty piece, so the
// result is never empty.
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.emplace_back(text.substr(start));
      return parts;
    }
    parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

bool csp_additions_allowed(const csp_additions_disabled& rule, std::string_view directive) {
  // The flag form: true forbids additions to every directive, false allows them all.
  if (const bool* flag = std::get_if<bool>(&rule)) return !*flag;
  const auto& names = std::get<std::vector<std::string>>(rule);
  return std::find(names.begin(), names.end(), directive) == names.end();
}

csp_directive_map csp_directive_map::from_policy(const csp_policy& policy) {
  csp_directive_map map;
  // The map form comes from std::map, so directives are set in ascending name order rather than
  // the order they were configured in.
  if (const auto* directives = std::get_if<1>(&policy)) {
    for (const auto& [name, sources] : *directives) map.set(name, sources);
    return map;
  }
  for (const std::string& piece : split(std::get<0>(policy), ';')) {
    std::string_view trimmed = trim(piece);
    // An empty piece (a stray or trailing ";") names no directive; keeping it
    // would write an empty directive into the header.
    if (trimmed.empty()) continue;
    std::vector<std::string> words = split(trimmed, ' ');
    // words is never empty because split always returns at least one piece, and trimmed text
    // starts with a non-blank, so this first word is a non-empty directive name.
    std::string name = std::move(words.front());
    words.erase(words.begin());
    // A name that appears twice keeps its first position and takes the later sources.
    map.set(std::move(name), std::move(words));
  }
  return map;
}

void csp_directive_map::set(std::string name, std::vector<std::string> sources) {
  for (csp_directive& directive : directives_) {
    if (directive.name == name) {
      directive.sources = std::move(sources);
      return;
    }
  }
  directives_.push_back({std::move(name), std::move(sources)});
}

// The returned reference points into directives_, so a later call that adds a directive may leave
// it dangling; the pointer from find has the same limit.
std::vector<std::string>& csp_directive_map::sources_of(std::string_view name) {
  for (csp_directive& directive : directives_) {
    if (directive.name == name) return directive.sources;
  }
  directives_.push_back({std::string(name), {}});
  return directives_.back().sources;
}

const csp_directive* csp_directive_map::find(std::string_view name) const {
  for (const csp_directive& directive : directives_) {
    if (directive.name == name) return &directive;
  }
  return nullptr;
}

// Example: default-src with 'self' and img-src with * give "default-src 'self'; img-src *"; a
// directive with no sources is written as its bare name.
std::string csp_directive_map::to_header_value() const {
  std::string value;
  for (const csp_directive& directive : directives_) {
    if (!value.empty()) value += "; ";
    value += directive.name;
    for (const std::string& source : directive.sources) {
      value += ' ';
      value += source;
    }
  }
  return value;
}

}  // namespace zs
