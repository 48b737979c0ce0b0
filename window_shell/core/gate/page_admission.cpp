/*
 * Judges page addresses against the program's own origin and the remote page patterns, both
 * prepared once in the constructor. An own origin that fails leaves own_ empty, so no page counts
 * as own, and patterns that fail are dropped. admits, origin_of and admits_source each parse the
 * address first and answer a parse failure by their own rule.
 */
#include "window_shell/core/gate/page_admission.hpp"

namespace zs {

page_admission::page_admission(std::string_view own_origin, const std::vector<std::string>& remote_page_patterns)
    : own_text_(own_origin) {
  if (auto own = make_own_origin(own_origin); own.ok()) own_ = std::move(own).value();
  for (const auto& text : remote_page_patterns) {
    if (auto pattern = parse_remote_page_pattern(text); pattern.ok()) patterns_.push_back(std::move(pattern).value());
  }
}

bool page_admission::is_own(const url& page) const { return own_ && decide_page_origin(page, *own_).is_local(); }

bool page_admission::admits(std::string_view page_address) const {
  auto page = parse_url(page_address);
  if (!page.ok()) return false;
  if (is_own(*page)) return true;
  for (const auto& pattern : patterns_) {
    if (pattern.test(*page)) return true;
  }
  return false;
}

std::optional<std::string> page_admission::origin_of(std::string_view page_address) const {
  auto page = parse_url(page_address);
  if (!page.ok()) return std::nullopt;
  if (is_own(*page)) return own_text_;
  std::string origin = page->origin();
  // An opaque origin serializes as "null", and every such page would share that key, so no answer
  // is kept for it.
  if (origin == "null") return std::nullopt;
  return origin;
}

bool page_admission::admits_source(std::string_view source_address) const {
  auto source = parse_url(source_address);
  // Unparsable and non-blob sources pass here, leaving the verdict to the check on their page.
  if (!source.ok() || source->scheme != "blob") return true;
  // The blob's own address follows "blob:"; its origin is the maker's.
  const std::string inner = source->pathname();
  return admits(inner);
}

}  // namespace zs
