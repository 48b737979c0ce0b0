/*
 * Splits a pattern string into typed tokens, each holding the byte offset where it starts and its
 * text. One loop decodes a code point at the cursor and dispatches on it. Backslash escapes,
 * ":name" groups and "(regexp)" groups read ahead and then move the cursor past all they consumed.
 * A malformed construct either stops the tokenizer with an error or becomes an invalid_char token,
 * depending on the policy. ICU's ID_Start and ID_Continue properties decide which code points may
 * form a group name.
 */
#include "window_shell/core/urlpattern/tokenizer.hpp"

#include <unicode/uchar.h>

namespace zs::urlpattern_detail {

// URL Pattern Standard, 2.1.2 Tokenizing, "is a valid name code point":
// https://urlpattern.spec.whatwg.org/#is-a-valid-name-code-point
// The identifier rules of ECMAScript: ID_Start (or "$", "_") first,
// ID_Continue (or "$", ZWNJ, ZWJ) after.
bool is_valid_name_code_point(char32_t cp, bool first) {
  if (cp == '$') return true;
  if (first) return cp == '_' || u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_ID_START);
  return cp == 0x200C || cp == 0x200D || u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_ID_CONTINUE);
}

// URL Pattern Standard, 2.1.2 Tokenizing, "tokenize": https://urlpattern.spec.whatwg.org/#tokenize
result<std::vector<token>> tokenize(std::string_view in, tokenize_policy policy) {
  std::vector<token> tokens;
  std::size_t index = 0;
  // "add a token" (its index is the tokenizer's index)
  auto add = [&](token_type type, std::size_t next, std::size_t value_pos, std::size_t value_len) {
    // The token records the cursor where it began, and then the cursor jumps to `next`. For names
    // and regexps the value covers less than that span, without the ":" or the parentheses.
    tokens.push_back({type, index, std::string(in.substr(value_pos, value_len))});
    index = next;
  };
  // "process a tokenizing error"
  // Returns false when the policy makes the fault a failure.
  auto tokenizing_error = [&](std::size_t next, std::size_t value_pos) {
    if (policy == tokenize_policy::strict) return false;
    // The invalid_char token covers the bytes from value_pos to next. For a lone trailing "\\"
    // this is the backslash itself.
    add(token_type::invalid_char, next, value_pos, next - value_pos);
    return true;
  };
  // 4.
  while (index < in.size()) {
    std::size_t next = index;
    // 4.1.
    char32_t c = next_code_point(in, &next);
    // "add a token with default position and length"
    auto add_default = [&](token_type type) { add(type, next, index, next - index); };
    // 4.2.
    if (c == '*') {
      add_default(token_type::asterisk);
    } else if (c == '+' || c == '?') {
      // 4.3.
      add_default(token_type::other_modifier);
    } else if (c == '\\') {
      // 4.4.
      if (next >= in.size()) {
        if (!tokenizing_error(next, index)) return error{"a pattern ends in a lone \"\\\""};
        continue;
      }
      // 4.4.2.-4.4.4.
      std::size_t escaped_start = next;
      next_code_point(in, &next);
      add(token_type::escaped_char, next, escaped_start, next - escaped_start);
    } else if (c == '{') {
      // 4.5.
      add_default(token_type::open);
    } else if (c == '}') {
      // 4.6.
      add_default(token_type::close);
    } else if (c == ':') {
      // 4.7.
      std::size_t name_pos = next, name_start = next;
      // 4.7.3.
      while (name_pos < in.size()) {
        std::size_t after = name_pos;
        char32_t nc = next_code_point(in, &after);
        // The first code point must satisfy the stricter start rule. For example, in ":1a" the "1"
        // is not a valid first code point, so the name is empty.
        if (!is_valid_name_code_point(nc, name_pos == name_start)) break;
        name_pos = after;
      }
      // 4.7.4.
      if (name_pos <= name_start) {
        // A ":" with no valid name after it, such as in ":/" or at the end of the input, is
        // refused.
        if (!tokenizing_error(name_start, index)) return error{"a pattern has \":\" without a group name"};
        continue;
      }
      // 4.7.5.
      add(token_type::name, name_pos, name_start, name_pos - name_start);
    } else if (c == '(') {
      // 4.8.
      int depth = 1;
      std::size_t pos = next, start = next;
      bool bad = false;
      // 4.8.5.
      while (pos < in.size()) {
        auto rc = static_cast<unsigned char>(in[pos]);
        // 4.8.5.2.
        if (rc >= 0x80) {
          bad = true;
          break;
        }
        // 4.8.5.3.
        if (pos == start && rc == '?') {
          bad = true;
          break;
        }
        // 4.8.5.4.
        if (rc == '\\') {
          if (pos + 1 >= in.size()) {
            bad = true;
            break;
          }
          // The escaped byte is checked as well, and then skipped, so "\\)" does not close the
          // group.
          if (static_cast<unsigned char>(in[pos + 1]) >= 0x80) {
            bad = true;
            break;
          }
          pos += 2;
          continue;
        }
        // 4.8.5.5.-4.8.5.6.
        if (rc == ')') {
          if (--depth == 0) {
            ++pos;
            break;
          }
        } else if (rc == '(') {
          ++depth;
          // A nested group must start with "(?". So "(a(?:b))" is accepted, while "(a(b))" is
          // refused.
          if (pos + 1 >= in.size() || in[pos + 1] != '?') {
            bad = true;
            break;
          }
        }
        ++pos;
      }
      // 4.8.6.-4.8.7.
      if (!bad && depth != 0) bad = true;
      // 4.8.8.-4.8.9.
      if (!bad && pos - start - 1 == 0) bad = true;
      if (bad) {
        if (!tokenizing_error(start, index)) return error{"a pattern has a malformed regular expression group"};
        continue;
      }
      // 4.8.10.
      add(token_type::regexp, pos, start, pos - start - 1);
    } else {
      // 4.9.
      add_default(token_type::character);
    }
  }
  // 5.
  tokens.push_back({token_type::end, index, ""});
  // 6.
  return tokens;
}

}  // namespace zs::urlpattern_detail
