#include "window_shell/core/glob/glob.hpp"

#include <cstdint>

#include "window_shell/core/base/utf8.hpp"

namespace zs {
namespace {

// Decodes UTF-8 with the shared decoder's rule of what is well formed, but
// an ill-formed byte stands for itself (as U+DC00 + byte) instead of U+FFFD:
// any byte string can be matched without failing, and two different bytes
// never match each other.
std::u32string decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const utf8_step step = decode_utf8_step(s, i);
    if (step.well_formed) {
      out.push_back(step.code_point);
      i += step.length;
    } else {
      out.push_back(0xDC00 + static_cast<unsigned char>(s[i]));
      ++i;
    }
  }
  return out;
}

bool class_admits(const glob_pattern::item& it, char32_t c) {
  bool in = false;
  for (auto& [lo, hi] : it.ranges)
    if (c >= lo && c <= hi) {
      in = true;
      break;
    }
  return in != it.negated;
}

bool item_admits_one(const glob_pattern::item& it, char32_t c) {
  return it.type == glob_pattern::item::kind::any_one || class_admits(it, c);
}

}  // namespace

std::shared_ptr<const glob_pattern::compiled> glob_pattern::empty() {
  static const auto none = std::make_shared<const compiled>(compiled{{}, {}, shape::exact});
  return none;
}

result<glob_pattern> compile_glob_pattern(std::string_view text) {
  using kind = glob_pattern::item::kind;
  glob_pattern::compiled out;
  out.text = std::string(text);
  std::u32string p = decode(text);
  auto push_literal = [&](char32_t c) {
    if (out.items.empty() || out.items.back().type != kind::literal) out.items.push_back({kind::literal});
    out.items.back().literal.push_back(c);
  };
  for (std::size_t i = 0; i < p.size(); ++i) {
    char32_t c = p[i];
    if (c == U'*') {
      // Consecutive stars are one run.
      if (out.items.empty() || out.items.back().type != kind::any_run) out.items.push_back({kind::any_run});
    } else if (c == U'?') {
      out.items.push_back({kind::any_one});
    } else if (c == U'[') {
      glob_pattern::item it{kind::char_class};
      std::size_t j = i + 1;
      if (j < p.size() && p[j] == U'!') {
        it.negated = true;
        ++j;
      }
      bool first = true;
      bool closed = false;
      while (j < p.size()) {
        char32_t lo = p[j];
        if (lo == U']' && !first) {
          closed = true;
          break;
        }
        first = false;
        char32_t hi = lo;
        if (j + 2 < p.size() && p[j + 1] == U'-' && p[j + 2] != U']') {
          hi = p[j + 2];
          j += 2;
          if (hi < lo) return error{"invalid range pattern in glob pattern \"" + std::string(text) + "\""};
        }
        it.ranges.emplace_back(lo, hi);
        ++j;
      }
      if (!closed) return error{"unclosed character class in glob pattern \"" + std::string(text) + "\""};
      out.items.push_back(std::move(it));
      i = j;
    } else {
      push_literal(c);
    }
  }
  // The decoding is one to one, so a pattern of literals matches exactly the
  // subjects with the same bytes.
  if (out.items.size() == 1 && out.items[0].type == kind::any_run)
    out.form = glob_pattern::shape::everything;
  else if (out.items.empty() || (out.items.size() == 1 && out.items[0].type == kind::literal))
    out.form = glob_pattern::shape::exact;
  glob_pattern pattern;
  pattern.data_ = std::make_shared<const glob_pattern::compiled>(std::move(out));
  return pattern;
}

bool glob_pattern::matches(std::string_view subject) const {
  using kind = item::kind;
  if (data_->form == shape::everything) return true;
  if (data_->form == shape::exact) return subject == data_->text;
  const std::vector<item>& items = data_->items;
  std::u32string s = decode(subject);
  // Classic backtracking over the last star only: linear in practice and
  // never worse than O(pattern * subject).
  std::size_t pi = 0, si = 0;
  std::size_t star_item = SIZE_MAX, star_pos = 0;
  while (true) {
    if (pi < items.size()) {
      const item& it = items[pi];
      if (it.type == kind::any_run) {
        star_item = pi++;
        star_pos = si;
        continue;
      }
      if (it.type == kind::literal) {
        if (s.compare(si, it.literal.size(), it.literal) == 0 && si + it.literal.size() <= s.size()) {
          si += it.literal.size();
          ++pi;
          continue;
        }
      } else if (si < s.size() && item_admits_one(it, s[si])) {
        ++si;
        ++pi;
        continue;
      }
    } else if (si == s.size()) {
      return true;
    }
    if (star_item == SIZE_MAX || star_pos >= s.size()) return false;
    pi = star_item + 1;
    si = ++star_pos;
  }
}

}  // namespace zs
