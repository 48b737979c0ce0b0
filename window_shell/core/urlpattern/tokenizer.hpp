// The pattern tokenizer: splits a pattern string into the tokens the
// pattern parser and the constructor-string parser work on.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "window_shell/core/base/result.hpp"
#include "window_shell/core/base/utf8.hpp"

namespace zs::urlpattern_detail {

enum class token_type {
  open,
  close,
  regexp,
  name,
  character,
  escaped_char,
  other_modifier,
  asterisk,
  end,
  invalid_char
};

struct token {
  token_type type;
  std::size_t index;  // byte offset of the token in the input
  std::string value;
};

enum class tokenize_policy { strict, lenient };

// In the strict policy a malformed construct is a failure; in the lenient
// one it becomes an invalid_char token. The list always ends with `end`.
result<std::vector<token>> tokenize(std::string_view input, tokenize_policy policy);

// The tokenizer and the parsers after it read code points with the shared
// decoder (zs::next_code_point): ill-formed UTF-8 reads as U+FFFD.
bool is_valid_name_code_point(char32_t cp, bool first);

}  // namespace zs::urlpattern_detail
