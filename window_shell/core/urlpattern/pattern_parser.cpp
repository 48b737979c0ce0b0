#include "window_shell/core/urlpattern/pattern_parser.hpp"

#include "window_shell/core/base/ascii.hpp"
#include "window_shell/core/urlpattern/tokenizer.hpp"

namespace zs::urlpattern_detail {

pattern_options default_options() { return {}; }
pattern_options hostname_options() { return {".", "", false}; }
pattern_options pathname_options() { return {"/", "/", false}; }

std::string escape_regexp_string(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '.':
      case '+':
      case '*':
      case '?':
      case '^':
      case '$':
      case '{':
      case '}':
      case '(':
      case ')':
      case '[':
      case ']':
      case '|':
      case '/':
      case '\\':
        out.push_back('\\');
        break;
      default:
        break;
    }
    out.push_back(c);
  }
  return out;
}

std::string escape_pattern_string(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '+':
      case '*':
      case '?':
      case ':':
      case '{':
      case '}':
      case '(':
      case ')':
      case '\\':
        out.push_back('\\');
        break;
      default:
        break;
    }
    out.push_back(c);
  }
  return out;
}

std::string segment_wildcard_regexp(const pattern_options& options) {
  return "[^" + escape_regexp_string(options.delimiter) + "]+?";
}

std::string_view modifier_text(part_modifier m) {
  switch (m) {
    case part_modifier::zero_or_more:
      return "*";
    case part_modifier::optional:
      return "?";
    case part_modifier::one_or_more:
      return "+";
    case part_modifier::none:
      return "";
  }
  return "";
}

namespace {

class pattern_parser {
 public:
  pattern_parser(std::vector<token> tokens, const pattern_options& options, const encoding_callback& encode)
      : tokens_(std::move(tokens)),
        options_(options),
        encode_(encode),
        segment_wildcard_(segment_wildcard_regexp(options)) {}

  result<std::vector<part>> run() {
    while (index_ < tokens_.size()) {
      const token* char_token = try_consume(token_type::character);
      const token* name_token = try_consume(token_type::name);
      const token* regexp_or_wildcard = try_consume_regexp_or_wildcard(name_token);
      if (name_token || regexp_or_wildcard) {
        std::string prefix = char_token ? char_token->value : "";
        if (!prefix.empty() && prefix != options_.prefix) {
          pending_ += prefix;
          prefix.clear();
        }
        if (auto r = flush_pending(); !r.empty()) return error{r};
        const token* modifier = try_consume_modifier();
        if (auto r = add_part(prefix, name_token, regexp_or_wildcard, "", modifier); !r.empty()) return error{r};
        continue;
      }
      const token* fixed = char_token ? char_token : try_consume(token_type::escaped_char);
      if (fixed) {
        pending_ += fixed->value;
        continue;
      }
      if (try_consume(token_type::open)) {
        std::string prefix = consume_text();
        name_token = try_consume(token_type::name);
        regexp_or_wildcard = try_consume_regexp_or_wildcard(name_token);
        std::string suffix = consume_text();
        if (!try_consume(token_type::close)) return error{"a pattern has a \"{\" group that is not closed"};
        const token* modifier = try_consume_modifier();
        if (auto r = add_part(prefix, name_token, regexp_or_wildcard, suffix, modifier); !r.empty()) return error{r};
        continue;
      }
      if (auto r = flush_pending(); !r.empty()) return error{r};
      if (!try_consume(token_type::end)) return error{"a pattern has an unexpected \"" + tokens_[index_].value + "\""};
    }
    return std::move(parts_);
  }

 private:
  const token* try_consume(token_type type) {
    if (index_ >= tokens_.size() || tokens_[index_].type != type) return nullptr;
    return &tokens_[index_++];
  }
  const token* try_consume_modifier() {
    const token* t = try_consume(token_type::other_modifier);
    return t ? t : try_consume(token_type::asterisk);
  }
  const token* try_consume_regexp_or_wildcard(const token* name_token) {
    const token* t = try_consume(token_type::regexp);
    if (!name_token && !t) t = try_consume(token_type::asterisk);
    return t;
  }
  std::string consume_text() {
    std::string out;
    while (true) {
      const token* t = try_consume(token_type::character);
      if (!t) t = try_consume(token_type::escaped_char);
      if (!t) return out;
      out += t->value;
    }
  }

  // The helpers below return an error text, empty on success.
  std::string flush_pending() {
    if (pending_.empty()) return {};
    auto encoded = encode_(pending_);
    if (!encoded.ok()) return encoded.failure().text;
    pending_.clear();
    parts_.push_back({part_type::fixed_text, std::move(*encoded), part_modifier::none, "", "", ""});
    return {};
  }

  std::string add_part(const std::string& prefix, const token* name_token, const token* regexp_or_wildcard,
                       const std::string& suffix, const token* modifier_token) {
    part_modifier modifier = part_modifier::none;
    if (modifier_token) {
      if (modifier_token->value == "?")
        modifier = part_modifier::optional;
      else if (modifier_token->value == "*")
        modifier = part_modifier::zero_or_more;
      else if (modifier_token->value == "+")
        modifier = part_modifier::one_or_more;
    }
    if (!name_token && !regexp_or_wildcard && modifier == part_modifier::none) {
      pending_ += prefix;
      return {};
    }
    if (auto r = flush_pending(); !r.empty()) return r;
    if (!name_token && !regexp_or_wildcard) {
      if (prefix.empty()) return {};
      auto encoded = encode_(prefix);
      if (!encoded.ok()) return encoded.failure().text;
      parts_.push_back({part_type::fixed_text, std::move(*encoded), modifier, "", "", ""});
      return {};
    }
    std::string regexp_value;
    if (!regexp_or_wildcard)
      regexp_value = segment_wildcard_;
    else if (regexp_or_wildcard->type == token_type::asterisk)
      regexp_value = full_wildcard_regexp;
    else
      regexp_value = regexp_or_wildcard->value;
    part_type type = part_type::regexp;
    if (regexp_value == segment_wildcard_) {
      type = part_type::segment_wildcard;
      regexp_value.clear();
    } else if (regexp_value == full_wildcard_regexp) {
      type = part_type::full_wildcard;
      regexp_value.clear();
    }
    std::string name;
    if (name_token)
      name = name_token->value;
    else
      name = std::to_string(next_numeric_name_++);
    for (const part& p : parts_)
      if (p.name == name && p.type != part_type::fixed_text)
        return "a pattern uses the group name \"" + name + "\" twice";
    auto encoded_prefix = encode_(prefix);
    if (!encoded_prefix.ok()) return encoded_prefix.failure().text;
    auto encoded_suffix = encode_(suffix);
    if (!encoded_suffix.ok()) return encoded_suffix.failure().text;
    parts_.push_back({type, std::move(regexp_value), modifier, std::move(name), std::move(*encoded_prefix),
                      std::move(*encoded_suffix)});
    return {};
  }

  std::vector<token> tokens_;
  const pattern_options& options_;
  const encoding_callback& encode_;
  std::string segment_wildcard_;
  std::vector<part> parts_;
  std::string pending_;
  std::size_t index_ = 0;
  unsigned next_numeric_name_ = 0;
};

bool starts_with_digit(std::string_view s) { return !s.empty() && ascii::is_digit(s[0]); }

char32_t first_code_point(std::string_view s) {
  std::size_t pos = 0;
  return next_code_point(s, &pos);
}

char32_t last_code_point(std::string_view s) {
  std::size_t start = s.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
  std::size_t pos = start;
  return next_code_point(s, &pos);
}

}  // namespace

result<std::vector<part>> parse_pattern_string(std::string_view input, const pattern_options& options,
                                               const encoding_callback& encode) {
  ZS_TRY(tokens, tokenize(input, tokenize_policy::strict));
  pattern_parser parser(std::move(*tokens), options, encode);
  return parser.run();
}

std::string generate_pattern_string(const std::vector<part>& parts, const pattern_options& options) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const part& p = parts[i];
    const part* previous = i > 0 ? &parts[i - 1] : nullptr;
    const part* next = i + 1 < parts.size() ? &parts[i + 1] : nullptr;
    if (p.type == part_type::fixed_text) {
      if (p.modifier == part_modifier::none) {
        out += escape_pattern_string(p.value);
      } else {
        out += "{" + escape_pattern_string(p.value) + "}";
        out += modifier_text(p.modifier);
      }
      continue;
    }
    const bool custom_name = !starts_with_digit(p.name);
    bool needs_grouping = !p.suffix.empty() || (!p.prefix.empty() && p.prefix != options.prefix);
    if (!needs_grouping && custom_name && p.type == part_type::segment_wildcard && p.modifier == part_modifier::none &&
        next && next->prefix.empty() && next->suffix.empty()) {
      if (next->type == part_type::fixed_text)
        needs_grouping = !next->value.empty() && is_valid_name_code_point(first_code_point(next->value), false);
      else
        needs_grouping = starts_with_digit(next->name);
    }
    if (!needs_grouping && p.prefix.empty() && previous && previous->type == part_type::fixed_text &&
        !previous->value.empty() && !options.prefix.empty() &&
        last_code_point(previous->value) == first_code_point(options.prefix))
      needs_grouping = true;
    if (needs_grouping) out += "{";
    out += escape_pattern_string(p.prefix);
    if (custom_name) out += ":" + p.name;
    if (p.type == part_type::regexp) {
      out += "(" + p.value + ")";
    } else if (p.type == part_type::segment_wildcard && !custom_name) {
      out += "(" + segment_wildcard_regexp(options) + ")";
    } else if (p.type == part_type::full_wildcard) {
      if (!custom_name && (!previous || previous->type == part_type::fixed_text ||
                           previous->modifier != part_modifier::none || needs_grouping || !p.prefix.empty()))
        out += "*";
      else
        out += "(" + std::string(full_wildcard_regexp) + ")";
    }
    if (p.type == part_type::segment_wildcard && custom_name && !p.suffix.empty() &&
        is_valid_name_code_point(first_code_point(p.suffix), false))
      out += "\\";
    out += escape_pattern_string(p.suffix);
    if (needs_grouping) out += "}";
    out += modifier_text(p.modifier);
  }
  return out;
}

}  // namespace zs::urlpattern_detail
