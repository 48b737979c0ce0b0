#define PCRE2_CODE_UNIT_WIDTH 8
#include "window_shell/core/urlpattern/component.hpp"

#include <pcre2.h>

#include "window_shell/core/urlpattern/ecmascript_regexp.hpp"

namespace zs {
namespace urlpattern_detail {
namespace {

// URL Pattern Standard, 2.2 Converting part lists to regular expressions, "generate a regular expression and
// name list": https://urlpattern.spec.whatwg.org/#generate-a-regular-expression-and-name-list
// Builds the standard's regular expression from the parts. `piece` turns
// each piece of ECMAScript syntax into the target syntax (the identity for
// the ECMAScript text itself); `pcre2` selects the PCRE2 form of an
// optional group.
template <typename Piece>
std::string generate_regular_expression(const std::vector<part>& parts, const pattern_options& options,
                                        std::vector<std::string>* names, Piece piece, bool pcre2) {
  // 1.
  std::string out = "^";
  // 3.
  for (const part& p : parts) {
    auto modifier = std::string(modifier_text(p.modifier));
    // 3.1.
    if (p.type == part_type::fixed_text) {
      if (p.modifier == part_modifier::none)
        out += piece(escape_regexp_string(p.value));
      else
        out += "(?:" + piece(escape_regexp_string(p.value)) + ")" + modifier;
      continue;
    }
    // 3.3.
    if (names) names->push_back(p.name);
    // 3.4.-3.6.
    std::string value = p.value;
    if (p.type == part_type::segment_wildcard)
      value = segment_wildcard_regexp(options);
    else if (p.type == part_type::full_wildcard)
      value = std::string(full_wildcard_regexp);
    value = piece(value);
    const std::string prefix = piece(escape_regexp_string(p.prefix));
    const std::string suffix = piece(escape_regexp_string(p.suffix));
    const bool simple = p.modifier == part_modifier::none || p.modifier == part_modifier::optional;
    // 3.7.
    if (p.prefix.empty() && p.suffix.empty()) {
      // 3.7.1.
      if (pcre2 && p.modifier == part_modifier::optional) {
        // ECMAScript refuses an optional iteration that matches the empty
        // string, so the group stays unset; the callout refuses it for PCRE2.
        out += "(?:(" + value + ")(?C1))?";
      } else if (simple) {
        out += "(" + value + ")" + modifier;
      } else {
        // 3.7.2.
        out += "((?:" + value + ")" + modifier + ")";
      }
    } else if (simple) {
      // 3.8.
      out += "(?:" + prefix + "(" + value + ")" + suffix + ")" + modifier;
    } else {
      // 3.11.-3.23.
      out += "(?:" + prefix + "((?:" + value + ")(?:" + suffix + prefix + "(?:" + value + "))*)" + suffix + ")";
      if (p.modifier == part_modifier::zero_or_more) out += "?";
    }
  }
  // 4.
  out += "$";
  return out;
}

// Fixed texts, and at most one full wildcard without a modifier: the
// expression is then ^head(.*)tail$ (or ^head$), which a comparison answers.
template <typename Shape>
void classify_shape(const std::vector<part>& parts, Shape& shape, std::string& head, std::string& tail) {
  bool wildcard = false;
  std::string before, after;
  for (const part& p : parts) {
    if (p.modifier != part_modifier::none) return;
    if (p.type == part_type::fixed_text) {
      (wildcard ? after : before) += p.value;
    } else if (p.type == part_type::full_wildcard && !wildcard) {
      before += p.prefix;
      after += p.suffix;
      wildcard = true;
    } else {
      return;
    }
  }
  head = std::move(before);
  tail = std::move(after);
  shape = wildcard ? Shape::wildcard : Shape::exact;
}

int refuse_empty_capture(pcre2_callout_block* block, void*) {
  std::uint32_t g = block->capture_last;
  if (g == 0 || g >= block->capture_top) return 0;
  return block->offset_vector[2 * g] == block->offset_vector[2 * g + 1] ? 1 : 0;
}

// Bounds every match: a pattern with nested repetition cannot make a test
// run away on a long address.
pcre2_match_context* shared_match_context() {
  static pcre2_match_context* context = [] {
    pcre2_match_context* mc = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(mc, 1'000'000);
    pcre2_set_depth_limit(mc, 10'000);
    pcre2_set_heap_limit(mc, 16 * 1024);  // KiB
    pcre2_set_callout(mc, refuse_empty_capture, nullptr);
    return mc;
  }();
  return context;
}

}  // namespace
}  // namespace urlpattern_detail

url_pattern_component::~url_pattern_component() {
  if (code_) pcre2_code_free(static_cast<pcre2_code*>(code_));
}

// URL Pattern Standard, 1.5 Internals, "compile a component": https://urlpattern.spec.whatwg.org/#compile-a-component
result<std::shared_ptr<const url_pattern_component>> url_pattern_component::compile(
    std::string_view input, const urlpattern_detail::encoding_callback& encode,
    const urlpattern_detail::pattern_options& options) {
  using namespace urlpattern_detail;
  // 1.
  ZS_TRY(parts, parse_pattern_string(input, options, encode));
  std::shared_ptr<url_pattern_component> c(new url_pattern_component());
  // 2.
  const std::string regexp_text = generate_regular_expression(
      *parts, options, &c->group_names_, [](std::string piece) { return piece; }, false);
  // 7.
  c->pattern_string_ = generate_pattern_string(*parts, options);
  // 8.-9.
  for (const part& p : *parts)
    if (p.type == part_type::regexp) c->has_regexp_groups_ = true;
  if (!options.ignore_case) classify_shape(*parts, c->shape_, c->head_, c->tail_);
  // 3.-6. PCRE2 compiles the expression in its own syntax, translated piece by piece.
  const int total_groups = static_cast<int>(count_capturing_groups(regexp_text));
  std::optional<error> bad_piece;
  auto translated_text = generate_regular_expression(
      *parts, options, nullptr,
      [&](const std::string& piece) {
        auto t = ecmascript_to_pcre2(piece, total_groups);
        if (!t.ok()) {
          if (!bad_piece) bad_piece = t.failure();
          return std::string();
        }
        return std::move(*t);
      },
      true);
  if (bad_piece) return *bad_piece;
  const std::string* translated = &translated_text;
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
  // 10.
  return std::shared_ptr<const url_pattern_component>(std::move(c));
}

namespace {

// One match-data block per thread, grown to the largest pattern it has
// served: a test then allocates nothing. It holds every capture of the
// pattern, since the empty-capture callout reads them during the match.
struct match_data_holder {
  pcre2_match_data* data = nullptr;
  std::uint32_t pairs = 0;
  ~match_data_holder() { pcre2_match_data_free(data); }
  pcre2_match_data* for_pattern(const pcre2_code* re) {
    std::uint32_t captures = 0;
    pcre2_pattern_info(re, PCRE2_INFO_CAPTURECOUNT, &captures);
    if (data == nullptr || pairs < captures + 1) {
      pcre2_match_data* grown = pcre2_match_data_create(captures + 1, nullptr);
      if (!grown) return nullptr;
      pcre2_match_data_free(data);
      data = grown;
      pairs = captures + 1;
    }
    return data;
  }
};

}  // namespace

std::optional<bool> url_pattern_component::test_by_shape(std::string_view input) const {
  if (shape_ == shape::exact) return input == head_;
  if (shape_ != shape::wildcard) return std::nullopt;
  // "." matches any character but a line feed; the expression also refuses
  // a subject that is no UTF-8. Plain ASCII lines (every component of a
  // parsed URL) are compared; anything else goes to the expression.
  for (char ch : input)
    if (static_cast<unsigned char>(ch) >= 0x80 || ch == '\n') return std::nullopt;
  return input.size() >= head_.size() + tail_.size() && input.starts_with(head_) && input.ends_with(tail_);
}

bool url_pattern_component::test(std::string_view input) const {
  if (auto answer = test_by_shape(input)) return *answer;
  auto* re = static_cast<pcre2_code*>(code_);
  thread_local match_data_holder holder;
  pcre2_match_data* md = holder.for_pattern(re);
  if (!md) return false;
  // A match that cannot be carried out is no match.
  return pcre2_match(re, reinterpret_cast<PCRE2_SPTR>(input.data()), input.size(), 0, 0, md,
                     urlpattern_detail::shared_match_context()) >= 0;
}

// RegExpBuiltinExec, and the groups of URL Pattern Standard, 1.5 Internals, "create a component match result":
// https://urlpattern.spec.whatwg.org/#create-a-component-match-result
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
