// The pattern tokenizer: splits a pattern string into the tokens the
// pattern parser and the constructor-string parser work on.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "window_shell/core/base/result.hpp"

namespace zs::urlpattern_detail {

enum class token_type { open, close, regexp, name, character, escaped_char, other_modifier, asterisk, end, invalid_char };

struct token {
  token_type type;
  std::size_t index;  // byte offset of the token in the input
  std::string value;
};

enum class tokenize_policy { strict, lenient };

// In the strict policy a malformed construct is a failure; in the lenient
// one it becomes an invalid_char token. The list always ends with `end`.
result<std::vector<token>> tokenize(std::string_view input, tokenize_policy policy);

// Decodes the code point at `*pos` (advancing it); ill-formed UTF-8 reads
// as U+FFFD, one byte at a time.
char32_t next_code_point(std::string_view s, std::size_t* pos);
void append_utf8(std::string& out, char32_t cp);
bool is_valid_name_code_point(char32_t cp, bool first);

}  // namespace zs::urlpattern_detail
