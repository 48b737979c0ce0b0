#include "window_shell/core/urlpattern/tokenizer.hpp"

#include <unicode/uchar.h>

namespace zs::urlpattern_detail {

// The identifier rules of ECMAScript: ID_Start (or "$", "_") first,
// ID_Continue (or "$", ZWNJ, ZWJ) after.
bool is_valid_name_code_point(char32_t cp, bool first) {
  if (cp == '$') return true;
  if (first) return cp == '_' || u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_ID_START);
  return cp == 0x200C || cp == 0x200D || u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_ID_CONTINUE);
}

result<std::vector<token>> tokenize(std::string_view in, tokenize_policy policy) {
  std::vector<token> tokens;
  std::size_t index = 0;
  auto add = [&](token_type type, std::size_t next, std::size_t value_pos, std::size_t value_len) {
    tokens.push_back({type, index, std::string(in.substr(value_pos, value_len))});
    index = next;
  };
  // Returns false when the policy makes the fault a failure.
  auto tokenizing_error = [&](std::size_t next, std::size_t value_pos) {
    if (policy == tokenize_policy::strict) return false;
    add(token_type::invalid_char, next, value_pos, next - value_pos);
    return true;
  };
  while (index < in.size()) {
    std::size_t next = index;
    char32_t c = next_code_point(in, &next);
    auto add_default = [&](token_type type) { add(type, next, index, next - index); };
    if (c == '*') {
      add_default(token_type::asterisk);
    } else if (c == '+' || c == '?') {
      add_default(token_type::other_modifier);
    } else if (c == '\\') {
      if (next >= in.size()) {
        if (!tokenizing_error(next, index)) return error{"a pattern ends in a lone \"\\\""};
        continue;
      }
      std::size_t escaped_start = next;
      next_code_point(in, &next);
      add(token_type::escaped_char, next, escaped_start, next - escaped_start);
    } else if (c == '{') {
      add_default(token_type::open);
    } else if (c == '}') {
      add_default(token_type::close);
    } else if (c == ':') {
      std::size_t name_pos = next, name_start = next;
      while (name_pos < in.size()) {
        std::size_t after = name_pos;
        char32_t nc = next_code_point(in, &after);
        if (!is_valid_name_code_point(nc, name_pos == name_start)) break;
        name_pos = after;
      }
      if (name_pos <= name_start) {
        if (!tokenizing_error(name_start, index)) return error{"a pattern has \":\" without a group name"};
        continue;
      }
      add(token_type::name, name_pos, name_start, name_pos - name_start);
    } else if (c == '(') {
      int depth = 1;
      std::size_t pos = next, start = next;
      bool bad = false;
      while (pos < in.size()) {
        auto rc = static_cast<unsigned char>(in[pos]);
        if (rc >= 0x80) {
          bad = true;
          break;
        }
        if (pos == start && rc == '?') {
          bad = true;
          break;
        }
        if (rc == '\\') {
          if (pos + 1 >= in.size()) {
            bad = true;
            break;
          }
          if (static_cast<unsigned char>(in[pos + 1]) >= 0x80) {
            bad = true;
            break;
          }
          pos += 2;
          continue;
        }
        if (rc == ')') {
          if (--depth == 0) {
            ++pos;
            break;
          }
        } else if (rc == '(') {
          ++depth;
          if (pos + 1 >= in.size() || in[pos + 1] != '?') {
            bad = true;
            break;
          }
        }
        ++pos;
      }
      if (!bad && depth != 0) bad = true;
      if (!bad && pos - start - 1 == 0) bad = true;
      if (bad) {
        if (!tokenizing_error(start, index)) return error{"a pattern has a malformed regular expression group"};
        continue;
      }
      add(token_type::regexp, pos, start, pos - start - 1);
    } else {
      add_default(token_type::character);
    }
  }
  tokens.push_back({token_type::end, index, ""});
  return tokens;
}

}  // namespace zs::urlpattern_detail
