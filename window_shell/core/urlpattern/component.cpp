#define PCRE2_CODE_UNIT_WIDTH 8
#include "window_shell/core/urlpattern/component.hpp"

#include <pcre2.h>

#include <cstdio>

namespace zs {
namespace urlpattern_detail {
namespace {

// ECMAScript's \s: WhiteSpace and LineTerminator.
constexpr std::string_view js_space_members =
    "\\t\\n\\x{0b}\\f\\r \\x{a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000}"
    "\\x{feff}";

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Reads a \u escape at s[i] == 'u'; on success appends \x{...} and moves i
// to the last character consumed.
bool translate_unicode_escape(std::string_view s, std::size_t& i, std::string& out) {
  if (i + 1 < s.size() && s[i + 1] == '{') {
    std::size_t close = s.find('}', i + 2);
    if (close == std::string_view::npos || close == i + 2) return false;
    for (std::size_t k = i + 2; k < close; ++k)
      if (!is_hex(s[k])) return false;
    std::string hex(s.substr(i + 2, close - i - 2));
    if (std::stoul(hex.size() > 8 ? std::string("110000") : hex, nullptr, 16) > 0x10FFFF) return false;
    out += "\\x{" + hex + "}";
    i = close;
    return true;
  }
  if (i + 4 >= s.size()) return false;
  for (std::size_t k = i + 1; k <= i + 4; ++k)
    if (!is_hex(s[k])) return false;
  unsigned long v = std::stoul(std::string(s.substr(i + 1, 4)), nullptr, 16);
  std::size_t last = i + 4;
  // A surrogate pair written as two escapes is one code point.
  if (v >= 0xD800 && v <= 0xDBFF && last + 6 < s.size() && s[last + 1] == '\\' && s[last + 2] == 'u' &&
      is_hex(s[last + 3]) && is_hex(s[last + 4]) && is_hex(s[last + 5]) && is_hex(s[last + 6])) {
    unsigned long lo = std::stoul(std::string(s.substr(last + 3, 4)), nullptr, 16);
    if (lo >= 0xDC00 && lo <= 0xDFFF) {
      v = 0x10000 + ((v - 0xD800) << 10) + (lo - 0xDC00);
      last += 6;
    }
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\x{%lx}", v);
  out += buf;
  i = last;
  return true;
}

}  // namespace

result<std::string> ecmascript_to_pcre2(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 16);
  bool in_class = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\\') {
      if (i + 1 >= s.size()) return error{"a regular expression ends in \"\\\""};
      char e = s[++i];
      switch (e) {
        case 's':
          out += in_class ? std::string(js_space_members) : "[" + std::string(js_space_members) + "]";
          break;
        case 'S':
          out += in_class ? std::string("\\S") : "[^" + std::string(js_space_members) + "]";
          break;
        case 'v':
          out += "\\x{0b}";
          break;
        case 'b':
          out += in_class ? "\\x{08}" : "\\b";
          break;
        case 'u':
          if (!translate_unicode_escape(s, i, out)) return error{"a regular expression has a malformed \\u escape"};
          break;
        case '0':
          if (i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9')
            return error{"a regular expression has an octal escape"};
          out += "\\x{0}";
          break;
        default:
          out.push_back('\\');
          out.push_back(e);
          break;
      }
      continue;
    }
    if (in_class) {
      if (c == '[') out += "\\[";
      else if (c == ']') {
        out.push_back(']');
        in_class = false;
      } else {
        out.push_back(c);
      }
      continue;
    }
    if (c == '[') {
      in_class = true;
      out.push_back('[');
      if (i + 1 < s.size() && s[i + 1] == '^') {
        out.push_back('^');
        ++i;
      }
      continue;
    }
    if (c == '.') {
      out += "[^\\n\\r\\x{2028}\\x{2029}]";
      continue;
    }
    out.push_back(c);
  }
  if (in_class) return error{"a regular expression has an unclosed class"};
  return out;
}

namespace {

std::string generate_regular_expression(const std::vector<part>& parts, const pattern_options& options,
                                        std::vector<std::string>& names) {
  std::string out = "^";
  for (const part& p : parts) {
    auto modifier = std::string(modifier_text(p.modifier));
    if (p.type == part_type::fixed_text) {
      if (p.modifier == part_modifier::none) out += escape_regexp_string(p.value);
      else out += "(?:" + escape_regexp_string(p.value) + ")" + modifier;
      continue;
    }
    names.push_back(p.name);
    std::string value = p.value;
    if (p.type == part_type::segment_wildcard) value = segment_wildcard_regexp(options);
    else if (p.type == part_type::full_wildcard) value = std::string(full_wildcard_regexp);
    const bool simple = p.modifier == part_modifier::none || p.modifier == part_modifier::optional;
    if (p.prefix.empty() && p.suffix.empty()) {
      if (simple) out += "(" + value + ")" + modifier;
      else out += "((?:" + value + ")" + modifier + ")";
    } else if (simple) {
      out += "(?:" + escape_regexp_string(p.prefix) + "(" + value + ")" + escape_regexp_string(p.suffix) + ")" +
             modifier;
    } else {
      out += "(?:" + escape_regexp_string(p.prefix) + "((?:" + value + ")(?:" + escape_regexp_string(p.suffix) +
             escape_regexp_string(p.prefix) + "(?:" + value + "))*)" + escape_regexp_string(p.suffix) + ")";
      if (p.modifier == part_modifier::zero_or_more) out += "?";
    }
  }
  out += "$";
  return out;
}

// Bounds every match: a pattern with nested repetition cannot make a test
// run away on a long address.
pcre2_match_context* shared_match_context() {
  static pcre2_match_context* context = [] {
    pcre2_match_context* mc = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(mc, 1'000'000);
    pcre2_set_depth_limit(mc, 10'000);
    pcre2_set_heap_limit(mc, 16 * 1024);  // KiB
    return mc;
  }();
  return context;
}

}  // namespace
}  // namespace urlpattern_detail

url_pattern_component::~url_pattern_component() {
  if (code_) pcre2_code_free(static_cast<pcre2_code*>(code_));
}

result<std::shared_ptr<const url_pattern_component>> url_pattern_component::compile(
    std::string_view input, const urlpattern_detail::encoding_callback& encode,
    const urlpattern_detail::pattern_options& options) {
  using namespace urlpattern_detail;
  auto parts = parse_pattern_string(input, options, encode);
  if (!parts.ok()) return parts.failure();
  std::shared_ptr<url_pattern_component> c(new url_pattern_component());
  c->regexp_text_ = generate_regular_expression(*parts, options, c->group_names_);
  c->pattern_string_ = generate_pattern_string(*parts, options);
  for (const part& p : *parts)
    if (p.type == part_type::regexp) c->has_regexp_groups_ = true;
  auto translated = ecmascript_to_pcre2(c->regexp_text_);
  if (!translated.ok()) return translated.failure();
  std::uint32_t flags = PCRE2_UTF | PCRE2_DOLLAR_ENDONLY | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF;
  if (options.ignore_case) flags |= PCRE2_CASELESS;
  int code = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* re = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated->data()), translated->size(), flags, &code,
                                 &offset, nullptr);
  if (!re) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(code, message, sizeof message);
    return error{"a pattern's regular expression does not compile: " + std::string(reinterpret_cast<char*>(message))};
  }
  // Without the JIT (not every machine has it) the interpreter runs the
  // same expression under the same limits.
  pcre2_jit_compile(re, PCRE2_JIT_COMPLETE);
  c->code_ = re;
  return std::shared_ptr<const url_pattern_component>(std::move(c));
}

component_match url_pattern_component::match(std::string_view input) const {
  auto* re = static_cast<pcre2_code*>(code_);
  component_match out;
  pcre2_match_data* md = pcre2_match_data_create_from_pattern(re, nullptr);
  if (!md) {
    out.result = component_match::outcome::not_carried_out;
    return out;
  }
  int rc = pcre2_match(re, reinterpret_cast<PCRE2_SPTR>(input.data()), input.size(), 0, 0, md,
                       urlpattern_detail::shared_match_context());
  if (rc == PCRE2_ERROR_NOMATCH) {
    out.result = component_match::outcome::no_match;
  } else if (rc < 0) {
    out.result = component_match::outcome::not_carried_out;
  } else {
    out.result = component_match::outcome::match;
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
    std::uint32_t pairs = pcre2_get_ovector_count(md);
    for (std::size_t g = 1; g <= group_names_.size(); ++g) {
      if (g < pairs && static_cast<int>(g) < rc && ov[2 * g] != PCRE2_UNSET)
        out.groups.emplace_back(std::string(input.substr(ov[2 * g], ov[2 * g + 1] - ov[2 * g])));
      else
        out.groups.emplace_back(std::nullopt);
    }
  }
  pcre2_match_data_free(md);
  return out;
}

}  // namespace zs
