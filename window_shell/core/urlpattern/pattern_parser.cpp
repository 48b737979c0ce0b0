/*
 * Parses a URL pattern string into a list of parts and prints a part list back as a normalized
 * pattern string. parse_pattern_string tokenizes the input strictly and hands the tokens to
 * pattern_parser, whose run() walks them once with a cursor. Along the way it gathers literal text
 * in a pending buffer and turns it into one fixed_text part whenever a group starts or the input
 * ends. Every literal piece, prefix and suffix goes through the caller's encoding callback, and a
 * failure there ends the parse with that callback's error text. generate_pattern_string adds
 * braces and escapes only where a bare part would re-parse differently.
 */
#include "window_shell/core/urlpattern/pattern_parser.hpp"

#include "window_shell/core/base/ascii.hpp"
#include "window_shell/core/urlpattern/tokenizer.hpp"

namespace zs::urlpattern_detail {

// URL Pattern Standard, 1.5 Internals, "default options": https://urlpattern.spec.whatwg.org/#default-options
pattern_options default_options() { return {}; }
// URL Pattern Standard, 1.5 Internals, "hostname options": https://urlpattern.spec.whatwg.org/#hostname-options
pattern_options hostname_options() { return {".", "", false}; }
// URL Pattern Standard, 1.5 Internals, "pathname options": https://urlpattern.spec.whatwg.org/#pathname-options
pattern_options pathname_options() { return {"/", "/", false}; }

// URL Pattern Standard, 2.2 Converting part lists to regular expressions, "escape a regexp string":
// https://urlpattern.spec.whatwg.org/#escape-a-regexp-string
std::string escape_regexp_string(std::string_view s) {
  std::string out;
  // Each listed character gets a backslash in front of it. For example, "a.b/c" becomes "a\.b\/c",
  // and any other byte is copied unchanged.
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

// URL Pattern Standard, 2.3 Converting part lists to pattern strings, "escape a pattern string":
// https://urlpattern.spec.whatwg.org/#escape-a-pattern-string
std::string escape_pattern_string(std::string_view s) {
  std::string out;
  // Only the pattern syntax characters are escaped, so "/" and "." pass through unchanged. For
  // example, "a:b*" becomes "a\:b\*".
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

// URL Pattern Standard, 2.1.5 Parsing, "generate a segment wildcard regexp":
// https://urlpattern.spec.whatwg.org/#generate-a-segment-wildcard-regexp
std::string segment_wildcard_regexp(const pattern_options& options) {
  // The delimiter goes through escape_regexp_string. With the pathname options this yields
  // "[^\/]+?". With the default options the delimiter is empty, so it yields "[^]+?".
  return "[^" + escape_regexp_string(options.delimiter) + "]+?";
}

// URL Pattern Standard, 2.3 Converting part lists to pattern strings, "convert a modifier to a string":
// https://urlpattern.spec.whatwg.org/#convert-a-modifier-to-a-string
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
  // This is reached only for a value outside the four enumerators.
  return "";
}

namespace {

// URL Pattern Standard, 2.1.5 Parsing, "pattern parser": https://urlpattern.spec.whatwg.org/#pattern-parser
class pattern_parser {
 public:
  // Only references to the options and the callback are kept, so both must outlive the parser.
  // parse_pattern_string meets this because it passes its own parameters and finishes run() before
  // returning. The segment wildcard text is built once here so that add_part can compare regexp
  // values against it.
  pattern_parser(std::vector<token> tokens, const pattern_options& options, const encoding_callback& encode)
      : tokens_(std::move(tokens)),
        options_(options),
        encode_(encode),
        segment_wildcard_(segment_wildcard_regexp(options)) {}

  // Steps 3.-4. of "parse a pattern string" (below).
  result<std::vector<part>> run() {
    // 3.
    while (index_ < tokens_.size()) {
      // 3.1.-3.3.
      const token* char_token = try_consume(token_type::character);
      // The character token stays consumed even when neither a name nor a regexp follows; in that
      // case it is used as fixed text further down instead of being put back.
      const token* name_token = try_consume(token_type::name);
      const token* regexp_or_wildcard = try_consume_regexp_or_wildcard(name_token);
      // 3.4.
      if (name_token || regexp_or_wildcard) {
        // 3.4.1.-3.4.3.
        std::string prefix = char_token ? char_token->value : "";
        // Only a character equal to the options' prefix may serve as a group prefix. With the
        // pathname options, in "/:id" the "/" becomes the prefix of the part "id". In "a:id" the
        // "a" goes to the pending text, and the part gets no prefix.
        if (!prefix.empty() && prefix != options_.prefix) {
          pending_ += prefix;
          prefix.clear();
        }
        // 3.4.4.
        if (auto r = flush_pending(); !r.empty()) return error{r};
        // 3.4.5.-3.4.7.
        const token* modifier = try_consume_modifier();
        // A "*" token that directly follows a name or regexp is taken as a modifier here. So
        // ":foo*" gives one part with the modifier zero_or_more, not two parts.
        if (auto r = add_part(prefix, name_token, regexp_or_wildcard, "", modifier); !r.empty()) return error{r};
        continue;
      }
      // 3.5.-3.7.
      const token* fixed = char_token ? char_token : try_consume(token_type::escaped_char);
      // This is reached with a character token only when no name or regexp followed it. The
      // character is then appended to the pending text, as an escaped character is.
      if (fixed) {
        pending_ += fixed->value;
        continue;
      }
      // 3.8.-3.9.
      if (try_consume(token_type::open)) {
        // 3.9.1.-3.9.4.
        std::string prefix = consume_text();
        // Inside braces the text before the name becomes the prefix whatever it is, and the text
        // after it becomes the suffix. For example, "{a:id b}" gives the prefix "a" and the suffix
        // " b".
        name_token = try_consume(token_type::name);
        regexp_or_wildcard = try_consume_regexp_or_wildcard(name_token);
        std::string suffix = consume_text();
        // 3.9.5.
        if (!try_consume(token_type::close)) return error{"a pattern has a \"{\" group that is not closed"};
        // 3.9.6.-3.9.8.
        const token* modifier = try_consume_modifier();
        if (auto r = add_part(prefix, name_token, regexp_or_wildcard, suffix, modifier); !r.empty()) return error{r};
        continue;
      }
      // 3.10.
      if (auto r = flush_pending(); !r.empty()) return error{r};
      // 3.11.
      if (!try_consume(token_type::end)) return error{"a pattern has an unexpected \"" + tokens_[index_].value + "\""};
    }
    // 4.
    return std::move(parts_);
  }

 private:
  // URL Pattern Standard, 2.1.5 Parsing, "try to consume a token":
  // https://urlpattern.spec.whatwg.org/#try-to-consume-a-token
  const token* try_consume(token_type type) {
    // Returns null at the end of the list or on a type mismatch, and then leaves the cursor where
    // it was. On a match it returns a pointer into tokens_ and advances the cursor past the token.
    if (index_ >= tokens_.size() || tokens_[index_].type != type) return nullptr;
    return &tokens_[index_++];
  }
  // URL Pattern Standard, 2.1.5 Parsing, "try to consume a modifier token":
  // https://urlpattern.spec.whatwg.org/#try-to-consume-a-modifier-token
  const token* try_consume_modifier() {
    const token* t = try_consume(token_type::other_modifier);
    // "+" and "?" arrive as other_modifier tokens, while "*" has its own token type, so both types
    // have to be tried.
    return t ? t : try_consume(token_type::asterisk);
  }
  // URL Pattern Standard, 2.1.5 Parsing, "try to consume a regexp or wildcard token":
  // https://urlpattern.spec.whatwg.org/#try-to-consume-a-regexp-or-wildcard-token
  const token* try_consume_regexp_or_wildcard(const token* name_token) {
    const token* t = try_consume(token_type::regexp);
    // A "*" counts as a full wildcard only when no name came before it. After a name it is left
    // for try_consume_modifier to read as a modifier.
    if (!name_token && !t) t = try_consume(token_type::asterisk);
    return t;
  }
  // URL Pattern Standard, 2.1.5 Parsing, "consume text": https://urlpattern.spec.whatwg.org/#consume-text
  std::string consume_text() {
    // Stops at the first token that is neither a character nor an escaped character. The text may
    // be empty.
    std::string out;
    while (true) {
      const token* t = try_consume(token_type::character);
      if (!t) t = try_consume(token_type::escaped_char);
      if (!t) return out;
      out += t->value;
    }
  }

  // The helpers below return an error text, empty on success.
  // URL Pattern Standard, 2.1.5 Parsing, "maybe add a part from the pending fixed value":
  // https://urlpattern.spec.whatwg.org/#maybe-add-a-part-from-the-pending-fixed-value
  std::string flush_pending() {
    // An empty buffer adds no part. The buffer is cleared only after encoding succeeds, so on
    // failure the error text is returned with the pending text still in place.
    if (pending_.empty()) return {};
    auto encoded = encode_(pending_);
    if (!encoded.ok()) return encoded.failure().text;
    pending_.clear();
    parts_.push_back({part_type::fixed_text, std::move(*encoded), part_modifier::none, "", "", ""});
    return {};
  }

  // URL Pattern Standard, 2.1.5 Parsing, "add a part": https://urlpattern.spec.whatwg.org/#add-a-part
  std::string add_part(const std::string& prefix, const token* name_token, const token* regexp_or_wildcard,
                       const std::string& suffix, const token* modifier_token) {
    // 1.-2.
    part_modifier modifier = part_modifier::none;
    if (modifier_token) {
      // An asterisk token also has the value "*", so both token kinds map to zero_or_more here.
      if (modifier_token->value == "?")
        modifier = part_modifier::optional;
      else if (modifier_token->value == "*")
        modifier = part_modifier::zero_or_more;
      else if (modifier_token->value == "+")
        modifier = part_modifier::one_or_more;
    }
    // 3.
    if (!name_token && !regexp_or_wildcard && modifier == part_modifier::none) {
      // A brace group holding only text and no modifier, such as "{abc}", just adds its text to
      // the surrounding fixed text.
      pending_ += prefix;
      return {};
    }
    // 4.
    if (auto r = flush_pending(); !r.empty()) return r;
    // 5.
    if (!name_token && !regexp_or_wildcard) {
      // A brace group of plain text with a modifier, such as "{abc}?", becomes one fixed_text part
      // carrying that modifier. If the text is empty, as in "{}?", nothing is added.
      if (prefix.empty()) return {};
      auto encoded = encode_(prefix);
      if (!encoded.ok()) return encoded.failure().text;
      parts_.push_back({part_type::fixed_text, std::move(*encoded), modifier, "", "", ""});
      return {};
    }
    // 6.-9.
    std::string regexp_value;
    if (!regexp_or_wildcard)
      regexp_value = segment_wildcard_;
    else if (regexp_or_wildcard->type == token_type::asterisk)
      regexp_value = full_wildcard_regexp;
    else
      regexp_value = regexp_or_wildcard->value;
    // 10.-12.
    part_type type = part_type::regexp;
    // A regexp that spells out the segment wildcard exactly becomes a segment_wildcard part, and
    // ".*" becomes a full_wildcard part; their stored value is then empty. For example, with the
    // pathname options "(.*)" gives a full_wildcard part.
    if (regexp_value == segment_wildcard_) {
      type = part_type::segment_wildcard;
      regexp_value.clear();
    } else if (regexp_value == full_wildcard_regexp) {
      type = part_type::full_wildcard;
      regexp_value.clear();
    }
    // 13.-15.
    std::string name;
    // Unnamed groups are numbered in order of appearance. In "(a)*(b)" the two groups are named
    // "0", "1" and "2". Named groups do not advance the counter.
    if (name_token)
      name = name_token->value;
    else
      name = std::to_string(next_numeric_name_++);
    // 16. "is a duplicate name"
    for (const part& p : parts_)
      if (p.name == name && p.type != part_type::fixed_text)
        return "a pattern uses the group name \"" + name + "\" twice";
    // 17.-18.
    auto encoded_prefix = encode_(prefix);
    if (!encoded_prefix.ok()) return encoded_prefix.failure().text;
    auto encoded_suffix = encode_(suffix);
    if (!encoded_suffix.ok()) return encoded_suffix.failure().text;
    // 19.-20.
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

// A part whose name begins with a digit got an automatic number, so the name is not printed.
bool starts_with_digit(std::string_view s) { return !s.empty() && ascii::is_digit(s[0]); }

char32_t first_code_point(std::string_view s) {
  std::size_t pos = 0;
  return next_code_point(s, &pos);
}

char32_t last_code_point(std::string_view s) {
  // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte of the last code point.
  // The string must not be empty, because s.size() - 1 would wrap; every caller checks for this
  // first.
  std::size_t start = s.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
  std::size_t pos = start;
  return next_code_point(s, &pos);
}

}  // namespace

// URL Pattern Standard, 2.1.5 Parsing, "parse a pattern string":
// https://urlpattern.spec.whatwg.org/#parse-a-pattern-string
result<std::vector<part>> parse_pattern_string(std::string_view input, const pattern_options& options,
                                               const encoding_callback& encode) {
  // 2.
  ZS_TRY(tokens, tokenize(input, tokenize_policy::strict));
  // 1.
  pattern_parser parser(std::move(*tokens), options, encode);
  // 3.-4.
  return parser.run();
}

// URL Pattern Standard, 2.3 Converting part lists to pattern strings, "generate a pattern string":
// https://urlpattern.spec.whatwg.org/#generate-a-pattern-string
std::string generate_pattern_string(const std::vector<part>& parts, const pattern_options& options) {
  // Each part is printed on its own. Its neighbours are looked at only to decide whether braces or
  // an escape are needed so that the printed text parses back to the same part.
  std::string out;
  // 3.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // 3.1.-3.3.
    const part& p = parts[i];
    const part* previous = i > 0 ? &parts[i - 1] : nullptr;
    const part* next = i + 1 < parts.size() ? &parts[i + 1] : nullptr;
    // 3.4.
    if (p.type == part_type::fixed_text) {
      // A fixed part with a modifier needs braces so that the modifier applies to the whole text.
      // For example, "abc" with optional prints "{abc}?".
      if (p.modifier == part_modifier::none) {
        out += escape_pattern_string(p.value);
      } else {
        out += "{" + escape_pattern_string(p.value) + "}";
        out += modifier_text(p.modifier);
      }
      continue;
    }
    // 3.5.
    const bool custom_name = !starts_with_digit(p.name);
    // 3.6.
    bool needs_grouping = !p.suffix.empty() || (!p.prefix.empty() && p.prefix != options.prefix);
    // 3.7.
    if (!needs_grouping && custom_name && p.type == part_type::segment_wildcard && p.modifier == part_modifier::none &&
        next && next->prefix.empty() && next->suffix.empty()) {
      // Without braces, a named segment part followed by "bar" would print as ":foobar" and parse
      // back as one name, so it prints as "{:foo}bar". A following part with a numeric name prints
      // as "(...)", which would be read as foo's regexp, so braces are added there as well.
      if (next->type == part_type::fixed_text)
        needs_grouping = !next->value.empty() && is_valid_name_code_point(first_code_point(next->value), false);
      else
        needs_grouping = starts_with_digit(next->name);
    }
    // 3.8.
    if (!needs_grouping && p.prefix.empty() && previous && previous->type == part_type::fixed_text &&
        !previous->value.empty() && !options.prefix.empty() &&
        last_code_point(previous->value) == first_code_point(options.prefix))
      needs_grouping = true;
    // 3.10.
    if (needs_grouping) out += "{";
    // 3.11.
    out += escape_pattern_string(p.prefix);
    // 3.12.
    if (custom_name) out += ":" + p.name;
    // 3.13.-3.15.
    if (p.type == part_type::regexp) {
      // Regexp text is printed as stored, with no escaping.
      out += "(" + p.value + ")";
    } else if (p.type == part_type::segment_wildcard && !custom_name) {
      out += "(" + segment_wildcard_regexp(options) + ")";
    } else if (p.type == part_type::full_wildcard) {
      // A bare "*" is used unless it would read as the modifier of the part before it. After an
      // ungrouped named part without a modifier, "(.*)" is printed instead, because ":foo*" would
      // parse as foo with a "*" modifier.
      if (!custom_name && (!previous || previous->type == part_type::fixed_text ||
                           previous->modifier != part_modifier::none || needs_grouping || !p.prefix.empty()))
        out += "*";
      else
        out += "(" + std::string(full_wildcard_regexp) + ")";
    }
    // 3.16.
    if (p.type == part_type::segment_wildcard && custom_name && !p.suffix.empty() &&
        is_valid_name_code_point(first_code_point(p.suffix), false))
      out += "\\";
    // 3.17.
    out += escape_pattern_string(p.suffix);
    // 3.18.
    if (needs_grouping) out += "}";
    // 3.19.
    out += modifier_text(p.modifier);
  }
  // 4.
  return out;
}

}  // namespace zs::urlpattern_detail
