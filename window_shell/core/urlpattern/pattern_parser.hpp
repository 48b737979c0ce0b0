// The pattern parser: a pattern string becomes a list of parts, and a list
// of parts becomes the normalized pattern string again.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "window_shell/core/base/result.hpp"

namespace zs::urlpattern_detail {

enum class part_type { fixed_text, regexp, segment_wildcard, full_wildcard };
enum class part_modifier { none, optional, zero_or_more, one_or_more };

struct part {
  part_type type;
  std::string value;
  part_modifier modifier = part_modifier::none;
  std::string name;
  std::string prefix;
  std::string suffix;
};

struct pattern_options {
  std::string delimiter;  // one code point or empty
  std::string prefix;     // one code point or empty
  bool ignore_case = false;
};

pattern_options default_options();
pattern_options hostname_options();
pattern_options pathname_options();

// Canonicalizes fixed text of one component; a failure is the pattern's.
using encoding_callback = std::function<result<std::string>(std::string_view)>;

result<std::vector<part>> parse_pattern_string(std::string_view input, const pattern_options& options,
                                               const encoding_callback& encode);
std::string generate_pattern_string(const std::vector<part>& parts, const pattern_options& options);

std::string segment_wildcard_regexp(const pattern_options& options);
inline constexpr std::string_view full_wildcard_regexp = ".*";
std::string escape_regexp_string(std::string_view s);
std::string escape_pattern_string(std::string_view s);
std::string_view modifier_text(part_modifier m);

}  // namespace zs::urlpattern_detail
