// One compiled component of a URL pattern: its parts, its normalized
// pattern string and its regular expression (PCRE2, JIT-compiled, with a
// match limit so that no input can make a match run away).
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window_shell/core/base/result.hpp"
#include "window_shell/core/urlpattern/pattern_parser.hpp"

namespace zs {

// The outcome of one match: no match, a match, or a match that could not be
// carried out (the engine's limits).
struct component_match {
  enum class outcome { no_match, match, not_carried_out } result = outcome::no_match;
  std::vector<std::optional<std::string>> groups;  // in name-list order
};

class url_pattern_component {
 public:
  url_pattern_component(const url_pattern_component&) = delete;
  url_pattern_component& operator=(const url_pattern_component&) = delete;
  ~url_pattern_component();

  const std::string& pattern_string() const { return pattern_string_; }
  const std::vector<std::string>& group_names() const { return group_names_; }
  bool has_regexp_groups() const { return has_regexp_groups_; }

  component_match match(std::string_view input) const;
  // Whether the input matches, without taking out the groups: what a URL
  // test needs, on every page call the gate judges.
  bool test(std::string_view input) const;
  // Whether every input a URL can give this component matches ("*").
  bool matches_any_url_component() const { return shape_ == shape::wildcard && head_.empty() && tail_.empty(); }

  static result<std::shared_ptr<const url_pattern_component>> compile(
      std::string_view input, const urlpattern_detail::encoding_callback& encode,
      const urlpattern_detail::pattern_options& options);

 private:
  url_pattern_component() = default;
  std::string pattern_string_;
  std::vector<std::string> group_names_;
  bool has_regexp_groups_ = false;
  void* code_ = nullptr;  // pcre2_code_8
  // Most components of the patterns a gate holds are a fixed text, or one
  // "*" between fixed texts; a test of those compares texts instead of
  // running the expression (which gives the same answer for them).
  enum class shape { expression, exact, wildcard };
  shape shape_ = shape::expression;
  std::string head_, tail_;  // exact: head_ alone
  // The answer by comparison, or nothing when the expression must decide.
  std::optional<bool> test_by_shape(std::string_view input) const;
};

}  // namespace zs
