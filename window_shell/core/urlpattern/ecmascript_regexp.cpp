#include "window_shell/core/urlpattern/ecmascript_regexp.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "window_shell/core/base/ascii.hpp"
#include "window_shell/core/urlpattern/tokenizer.hpp"

namespace zs::urlpattern_detail {
namespace {

// ECMAScript's \s: WhiteSpace and LineTerminator.
constexpr std::string_view js_space_members =
    "\\t\\n\\x{0b}\\f\\r \\x{a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000}"
    "\\x{feff}";
// Matches any single code point, line terminators included. It is used for the empty negated class
// "[^]" and as the base of negated classes that hold whole expressions.
constexpr std::string_view any_code_point = "(?s:.)";

using ascii::is_digit;
using ascii::is_hex;
// These are the characters ECMAScript lets you escape as themselves; an escaped one is passed on
// still escaped.
bool is_syntax_char(char c) { return std::string_view("^$\\.*+?()[]{}|").find(c) != std::string_view::npos; }

// Writes a code point in PCRE2's \x{...} form, so 0x41 becomes "\x{41}". Sixteen bytes hold a
// six-digit code point with its braces and terminator.
std::string hex_escape(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\x{%x}", static_cast<unsigned>(cp));
  return buf;
}

// Thrown by fail() to unwind the whole recursive descent at the first error. ecmascript_to_pcre2
// catches it and returns text as the error.
struct failure_exit {
  std::string text;
};

// One operand of a class: members usable inside [...], whole expressions
// (nested classes with set operations), and strings of \q{...}.
struct class_set {
  // members is bracket-less class text such as "\x{61}-\x{7a}\d". Each entry in expressions is a
  // complete subpattern that matches one element. strings holds the multi-code-point alternatives
  // from \q.
  std::string members;
  std::vector<std::string> expressions;
  std::vector<std::string> strings;  // already translated, longest first when emitted
};

// Holds the source and a cursor, pos_. Each parsing method consumes its construct and returns its
// PCRE2 text, so the methods compose by concatenation.
class translator {
 public:
  translator(std::string_view s, int total_groups) : s_(s), total_groups_(total_groups) {}

  std::string run() {
    // A non-negative total_groups is taken as given. A negative one (the default -1) makes the
    // translator count the groups in the source. The count bounds numbered back-references such as
    // \3.
    if (total_groups_ >= 0)
      groups_ = static_cast<unsigned>(total_groups_);
    else
      groups_ = count_capturing_groups(s_);
    std::string out = disjunction();
    // disjunction stops at ")" as well as at the end, so leftover input means a ")" with no open
    // group.
    if (pos_ < s_.size()) fail("unmatched \")\"");
    return out;
  }

 private:
  // Being [[noreturn]] lets callers such as atom() end a switch case with fail() and no return.
  [[noreturn]] void fail(const std::string& what) { throw failure_exit{"invalid regular expression: " + what}; }
  bool at_end() const { return pos_ >= s_.size(); }
  // Past the end this returns '\0', so look-ahead needs no bounds checks. Code that must tell the
  // end from a real NUL also tests at_end().
  char peek(std::size_t ahead = 0) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : '\0'; }
  bool starts(std::string_view t) const { return s_.substr(pos_, t.size()) == t; }

  std::string disjunction() {
    std::string out = alternative();
    while (peek() == '|') {
      ++pos_;
      // Alternatives are joined with "|" as they are, and an empty alternative such as the one in
      // "a|" stays empty.
      out += "|" + alternative();
    }
    return out;
  }

  std::string alternative() {
    std::string out;
    while (!at_end() && peek() != '|' && peek() != ')') out += term();
    return out;
  }

  // Anchors, word boundaries and lookarounds are handled here rather than in atom because they
  // must not take a quantifier. Everything else is an atom followed by an optional quantifier.
  std::string term() {
    char c = peek();
    if (c == '^' || c == '$') {
      ++pos_;
      return std::string(1, c);
    }
    if (c == '\\' && (peek(1) == 'b' || peek(1) == 'B')) {
      pos_ += 2;
      no_quantifier("\\b");
      return std::string("\\") + s_[pos_ - 1];
    }
    if (c == '(' && (starts("(?=") || starts("(?!") || starts("(?<=") || starts("(?<!"))) {
      // The opener is copied as written: four characters for "(?<=" and "(?<!", three for the
      // lookaheads.
      bool behind = starts("(?<");
      std::string open(s_.substr(pos_, behind ? 4 : 3));
      pos_ += open.size();
      std::string inner = disjunction();
      expect(')');
      // ECMAScript allows no quantifier on a lookbehind; on a lookahead only
      // outside the "u" and "v" modes.
      no_quantifier("a lookaround");
      return open + inner + ")";
    }
    std::string atom_text = atom();
    return atom_text + quantifier();
  }

  // A "{" counts as a quantifier here only when a digit follows, the same condition quantifier
  // needs for a low bound.
  void no_quantifier(const char* what) {
    char q = peek();
    if (q == '*' || q == '+' || q == '?' || (q == '{' && is_digit(peek(1))))
      fail(std::string("nothing to repeat after ") + what);
  }

  void expect(char c) {
    if (peek() != c) fail(std::string("expected \"") + c + "\"");
    ++pos_;
  }

  // Copies "*", "+", "?" or a brace quantifier verbatim, then a trailing "?" that makes it lazy.
  // The brace text is copied from the "{" at start once its bounds pass the checks.
  std::string quantifier() {
    std::string out;
    char q = peek();
    if (q == '*' || q == '+' || q == '?') {
      ++pos_;
      out.push_back(q);
    } else if (q == '{') {
      std::size_t start = pos_++;
      std::string low, high;
      bool comma = false;
      while (is_digit(peek())) low.push_back(s_[pos_++]);
      if (peek() == ',') {
        comma = true;
        ++pos_;
        while (is_digit(peek())) high.push_back(s_[pos_++]);
      }
      // The low bound is required, so "a{" and "a{,3}" fail here.
      if (low.empty() || peek() != '}') fail("incomplete quantifier");
      ++pos_;
      // Bounds are compared as digit strings: the longer string is larger, and strings of equal
      // length compare lexically. So {10,9} fails and {9,10} passes. A bound of more than five
      // digits is rejected.
      if (!high.empty() && (low.size() > high.size() || (low.size() == high.size() && low > high)))
        fail("numbers out of order in quantifier");
      if (low.size() > 5 || high.size() > 5) fail("quantifier too large");
      out.assign(s_.substr(start, pos_ - start));
      (void)comma;
    } else {
      return out;
    }
    if (peek() == '?') {
      ++pos_;
      out.push_back('?');
    }
    return out;
  }

  // Reads code points up to ">" and checks each with is_valid_name_code_point, which tests the
  // first one by its own rule. An empty name or a missing ">" fails. The name is returned as
  // written, so "(?<n>" and "\k<n>" agree.
  std::string group_name() {
    std::size_t start = pos_;
    bool first = true;
    while (!at_end() && peek() != '>') {
      char32_t cp = next_code_point(s_, &pos_);
      if (!is_valid_name_code_point(cp, first)) fail("invalid group name");
      first = false;
    }
    if (first) fail("invalid group name");
    std::string name(s_.substr(start, pos_ - start));
    expect('>');
    return name;
  }

  std::string atom() {
    char c = peek();
    switch (c) {
      case '.':
        ++pos_;
        // ECMAScript's "." excludes these four line terminators. Spelling them out as a negated
        // class keeps that meaning without relying on PCRE2's newline settings.
        return "[^\\n\\r\\x{2028}\\x{2029}]";
      case '[':
        return character_class();
      case '\\':
        return atom_escape();
      case '(': {
        ++pos_;
        std::string open = "(";
        if (peek() == '?') {
          if (starts("?:")) {
            pos_ += 2;
            open = "(?:";
          } else if (starts("?<")) {
            pos_ += 2;
            open = "(?<" + group_name() + ">";
          } else {
            // Any other "(?" is read as a modifier group such as "(?i:...)" or "(?-s:...)"; other
            // text after "?" fails inside modifiers.
            open = "(?" + modifiers() + ":";
          }
        }
        std::string inner = disjunction();
        expect(')');
        return open + inner + ")";
      }
      case '*':
      case '+':
      case '?':
      case '{':
        // A quantifier where an atom should start has nothing to repeat. fail throws, so no case
        // here falls through to the next.
        fail("nothing to repeat");
      case ')':
      case ']':
      case '}':
      case '|':
        fail(std::string("lone \"") + c + "\"");
      default: {
        // Any other character is copied as one code point by next_code_point, so a quantifier
        // after it applies to all of it.
        std::size_t start = pos_;
        next_code_point(s_, &pos_);
        return std::string(s_.substr(start, pos_ - start));
      }
    }
  }

  // "(?ims-ims:" of ECMAScript's pattern modifiers.
  std::string modifiers() {
    // Accepts the flags i, m and s, each at most once, and at most one "-" among them. "(?-:"
    // fails because no flag was seen, and a missing ":" fails at the end.
    ++pos_;  // the "?"
    std::string out;
    std::string seen;
    bool minus = false;
    while (!at_end() && peek() != ':') {
      char m = s_[pos_++];
      if (m == '-' && !minus) {
        minus = true;
        out.push_back('-');
        continue;
      }
      if ((m != 'i' && m != 'm' && m != 's') || seen.find(m) != std::string::npos) fail("invalid group");
      seen.push_back(m);
      out.push_back(m);
    }
    if (seen.empty() || at_end()) fail("invalid group");
    ++pos_;
    return out;
  }

  // Escapes that mean one code point, in and out of classes.
  bool character_escape(char e, std::string& out) {
    // Appends the PCRE2 form of a single-character escape and returns true. false means e is no
    // such escape, and nothing after e was consumed.
    switch (e) {
      case 'f':
        out += "\\f";
        return true;
      case 'n':
        out += "\\n";
        return true;
      case 'r':
        out += "\\r";
        return true;
      case 't':
        out += "\\t";
        return true;
      case 'v':
        // \v is written as a hex escape because PCRE2's \v stands for a class of vertical space,
        // not the one character.
        out += "\\x{0b}";
        return true;
      case 'c': {
        char l = peek();
        if (!ascii::is_alpha(l)) fail("invalid \\c escape");
        ++pos_;
        // The control letter's code modulo 32: in "\cJ", 'J' (74) % 32 = 10, a line feed.
        out += hex_escape(static_cast<char32_t>(l % 32));
        return true;
      }
      case '0':
        if (is_digit(peek())) fail("invalid decimal escape");
        out += "\\x{0}";
        return true;
      case 'x':
        if (!is_hex(peek()) || !is_hex(peek(1))) fail("invalid \\x escape");
        // Exactly two hex digits are copied into braces, so "\x41" becomes "\x{41}".
        out += "\\x{" + std::string(s_.substr(pos_, 2)) + "}";
        pos_ += 2;
        return true;
      case 'u':
        out += hex_escape(unicode_escape());
        return true;
      default:
        if (is_syntax_char(e) || e == '/') {
          out += "\\";
          out.push_back(e);
          return true;
        }
        return false;
    }
  }

  char32_t read_hex4() {
    for (int k = 0; k < 4; ++k)
      if (!is_hex(peek(k))) fail("invalid \\u escape");
    // std::stoul gets only the four characters already checked as hex.
    auto v = static_cast<char32_t>(std::stoul(std::string(s_.substr(pos_, 4)), nullptr, 16));
    pos_ += 4;
    return v;
  }

  char32_t unicode_escape() {
    if (peek() == '{') {
      std::size_t close = s_.find('}', pos_);
      if (close == std::string_view::npos || close == pos_ + 1) fail("invalid \\u escape");
      unsigned long v = 0;
      for (std::size_t k = pos_ + 1; k < close; ++k) {
        if (!is_hex(s_[k])) fail("invalid \\u escape");
        v = v * 16 + static_cast<unsigned long>(std::stoul(std::string(1, s_[k]), nullptr, 16));
        if (v > 0x10FFFF) fail("invalid \\u escape");
      }
      pos_ = close + 1;
      return static_cast<char32_t>(v);
    }
    char32_t v = read_hex4();
    // A surrogate pair written as two escapes is one code point.
    if (v >= 0xD800 && v <= 0xDBFF && starts("\\u") && is_hex(peek(2))) {
      std::size_t save = pos_;
      pos_ += 2;
      char32_t lo = read_hex4();
      if (lo >= 0xDC00 && lo <= 0xDFFF) return 0x10000 + ((v - 0xD800) << 10) + (lo - 0xDC00);
      pos_ = save;
    }
    // Surrogates left over at this point fail.
    if (v >= 0xD800 && v <= 0xDFFF) fail("lone surrogate");
    return v;
  }

  // Checks the \p{...} or \P{...} body for letters, digits, "_" and "=". It then rewrites the
  // key=value form: General_Category and gc drop the key, and Script and Script_Extensions become
  // "sc:" and "scx:" prefixes. For example, "\p{Script=Greek}" becomes "\p{sc:Greek}". Any other
  // key fails.
  std::string property_escape(char e) {
    if (peek() != '{') fail("invalid property name");
    std::size_t close = s_.find('}', pos_);
    if (close == std::string_view::npos) fail("invalid property name");
    std::string body(s_.substr(pos_ + 1, close - pos_ - 1));
    pos_ = close + 1;
    if (body.empty()) fail("invalid property name");
    for (char ch : body)
      if (!(ascii::is_alphanumeric(ch) || ch == '_' || ch == '=')) fail("invalid property name");
    std::size_t eq = body.find('=');
    if (eq != std::string::npos) {
      std::string key = body.substr(0, eq), value = body.substr(eq + 1);
      if (key == "General_Category" || key == "gc")
        body = value;
      else if (key == "Script" || key == "sc")
        body = "sc:" + value;
      else if (key == "Script_Extensions" || key == "scx")
        body = "scx:" + value;
      else
        fail("invalid property name");
    }
    return std::string("\\") + e + "{" + body + "}";
  }

  // Tries the escapes that mean sets or references first: class escapes, property escapes and
  // back-references. Then it tries the single-character escapes shared with classes; anything left
  // fails.
  std::string atom_escape() {
    ++pos_;
    if (at_end()) fail("\\ at end of pattern");
    char e = s_[pos_++];
    std::string out;
    switch (e) {
      case 'd':
      case 'D':
      case 'w':
      case 'W':
        return std::string("\\") + e;
      case 's':
        // \s and \S are spelled out from js_space_members, so the set matched is exactly that
        // list.
        return "[" + std::string(js_space_members) + "]";
      case 'S':
        return "[^" + std::string(js_space_members) + "]";
      case 'p':
      case 'P':
        return property_escape(e);
      case 'k': {
        if (peek() != '<') fail("invalid named reference");
        ++pos_;
        // Named back-references keep their \k<name> form.
        return "\\k<" + group_name() + ">";
      }
      default:
        break;
    }
    // A decimal escape is a back-reference. Digits are read while the value stays below 100000,
    // and a number above the group count fails, as \2 does with one group. Writing it as \g{n}
    // gives PCRE2 a plain group number.
    if (e >= '1' && e <= '9') {
      unsigned n = static_cast<unsigned>(e - '0');
      while (is_digit(peek()) && n < 100000) n = n * 10 + static_cast<unsigned>(s_[pos_++] - '0');
      if (n > groups_) fail("invalid escape");
      return "\\g{" + std::to_string(n) + "}";
    }
    if (character_escape(e, out)) return out;
    fail(std::string("invalid escape \"\\") + e + "\"");
  }

  // --- classes, in the "v" mode: nested classes, "&&", "--" and \q{...} ---

  static bool is_class_syntax(char c) { return std::string_view("()[]{}/-\\|").find(c) != std::string_view::npos; }
  // Doubled punctuators such as "&&" or "!!" are reserved inside "v"-mode classes.
  static bool is_reserved_double(char a, char b) {
    return a == b && std::string_view("&!#$%*+,.:;<=>?@^`~").find(a) != std::string_view::npos;
  }
  // Punctuators that may follow "\" inside a class and then stand for themselves.
  static bool is_reserved_punctuator(char c) {
    return std::string_view("&-!#%,:;<=>@`~").find(c) != std::string_view::npos;
  }

  // One code point of a class, or nullopt when the next thing is not one.
  std::optional<char32_t> class_character() {
    // Returns nullopt without consuming anything when the next item is a set (\d, \p, \q and the
    // like) or class syntax such as "[", "]" or "-", so the caller can read it another way. Inside
    // a class \b means backspace.
    char c = peek();
    if (c == '\\') {
      char e = peek(1);
      if (e == 'b') {
        pos_ += 2;
        return U'\b';
      }
      if (is_reserved_punctuator(e)) {
        pos_ += 2;
        return static_cast<char32_t>(e);
      }
      switch (e) {
        case 'f':
          pos_ += 2;
          return U'\f';
        case 'n':
          pos_ += 2;
          return U'\n';
        case 'r':
          pos_ += 2;
          return U'\r';
        case 't':
          pos_ += 2;
          return U'\t';
        case 'v':
          pos_ += 2;
          return U'\v';
        case 'c': {
          char l = peek(2);
          if (!ascii::is_alpha(l)) fail("invalid \\c escape");
          pos_ += 3;
          return static_cast<char32_t>(l % 32);
        }
        case '0':
          if (is_digit(peek(2))) fail("invalid class escape");
          pos_ += 2;
          return U'\0';
        case 'x':
          if (!is_hex(peek(2)) || !is_hex(peek(3))) fail("invalid \\x escape");
          pos_ += 4;
          return static_cast<char32_t>(std::stoul(std::string(s_.substr(pos_ - 2, 2)), nullptr, 16));
        case 'u':
          pos_ += 2;
          return unicode_escape();
        default:
          if (is_syntax_char(e) || e == '/') {
            pos_ += 2;
            return static_cast<char32_t>(e);
          }
          return std::nullopt;  // a class escape such as \d, or an error
      }
    }
    // Past the end peek gives '\0', so at_end separates a true end from a NUL in the source.
    if (c == '\0' && at_end()) fail("unterminated class");
    if (is_class_syntax(c)) return std::nullopt;
    // For example, "[!!]" and "[&&a]" fail here.
    if (is_reserved_double(c, peek(1))) fail("invalid set operation in class");
    return next_code_point(s_, &pos_);
  }

  // An operand that is itself a set: a nested class, a class escape or \q.
  std::optional<class_set> class_set_operand() {
    // Nested classes and \S become whole expressions because their text is already a complete
    // subpattern. The other class escapes stay members, so they can share one bracket with other
    // members.
    class_set set;
    if (peek() == '[') {
      set.expressions.push_back(character_class());
      return set;
    }
    if (peek() != '\\') return std::nullopt;
    char e = peek(1);
    switch (e) {
      case 'd':
      case 'D':
      case 'w':
      case 'W':
        pos_ += 2;
        set.members = std::string("\\") + e;
        return set;
      case 's':
        pos_ += 2;
        set.members = std::string(js_space_members);
        return set;
      case 'S':
        pos_ += 2;
        set.expressions.push_back("[^" + std::string(js_space_members) + "]");
        return set;
      case 'p':
      case 'P':
        pos_ += 2;
        set.members = property_escape(e);
        return set;
      case 'q': {
        pos_ += 2;
        if (peek() != '{') fail("invalid \\q escape");
        ++pos_;
        std::string current;
        std::size_t length = 0;
        std::vector<std::pair<std::size_t, std::string>> alternatives;
        // The body is split on "|", and each code point becomes a hex escape; length counts code
        // points, not bytes. For "\q{a|bc}", "\x{61}" joins members and "\x{62}\x{63}" becomes a
        // string. An empty alternative, as in "\q{}", becomes an empty string.
        while (true) {
          if (at_end()) fail("unterminated \\q escape");
          if (peek() == '}' || peek() == '|') {
            alternatives.emplace_back(length, current);
            current.clear();
            length = 0;
            if (s_[pos_++] == '}') break;
            continue;
          }
          auto cp = class_character();
          if (!cp) fail("invalid character in \\q escape");
          current += hex_escape(*cp);
          ++length;
        }
        for (auto& [len, text] : alternatives) {
          if (len == 1)
            set.members += text;
          else
            set.strings.push_back(text);
        }
        // Longer strings are tried first, as ECMAScript does.
        std::stable_sort(set.strings.begin(), set.strings.end(),
                         [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
        return set;
      }
      default:
        return std::nullopt;
    }
  }

  // A class operand: a set, or one character (which may start a range in a
  // union).
  class_set operand(bool allow_range) {
    if (auto set = class_set_operand()) return *set;
    auto cp = class_character();
    if (!cp) fail("invalid character in class");
    class_set set;
    // A "-" starts a range only in a union operand and only when it is not the start of "--".
    // "a-z" becomes "\x{61}-\x{7a}". Both ends must be single characters, and they must be in
    // order.
    if (allow_range && peek() == '-' && peek(1) != '-') {
      ++pos_;
      auto hi = class_character();
      if (!hi) fail("invalid range in class");
      if (*hi < *cp) fail("range out of order in class");
      set.members = hex_escape(*cp) + "-" + hex_escape(*hi);
    } else {
      set.members = hex_escape(*cp);
    }
    return set;
  }

  // Turns a set into one subpattern: strings first, in their sorted order, then the bracketed
  // members, then the expressions, joined by "|". An empty set gives "(?!)", which matches
  // nothing, and a single alternative is returned bare.
  static std::string as_expression(const class_set& set) {
    std::vector<std::string> alternatives = set.strings;
    if (!set.members.empty()) alternatives.push_back("[" + set.members + "]");
    for (const auto& e : set.expressions) alternatives.push_back(e);
    if (alternatives.empty()) return "(?!)";
    if (alternatives.size() == 1) return alternatives[0];
    std::string out = "(?:";
    for (std::size_t i = 0; i < alternatives.size(); ++i) out += (i ? "|" : "") + alternatives[i];
    return out + ")";
  }

  // A class uses one operator kind. With "&&" or "--", the first operand is the base and each
  // further operand becomes a lookahead in front of it, so "[\w--\d]" becomes "(?:(?![\d])[\w])".
  // Without them, operands are merged into one union.
  std::string character_class() {
    expect('[');
    bool negated = false;
    if (peek() == '^') {
      negated = true;
      ++pos_;
    }
    class_set result;
    if (peek() != ']') {
      class_set first = operand(true);
      if (starts("&&") || starts("--")) {
        const std::string op(s_.substr(pos_, 2));
        std::string lookarounds;
        while (starts(op)) {
          pos_ += 2;
          // A third "&" right after "&&" is rejected.
          if (peek() == '&' && op == "&&") fail("invalid set operation in class");
          class_set next = operand(false);
          lookarounds += (op == "&&" ? "(?=" : "(?!") + as_expression(next) + ")";
        }
        if (peek() != ']') fail("mixed set operations in class");
        result.expressions.push_back("(?:" + lookarounds + as_expression(first) + ")");
      } else {
        result = first;
        while (peek() != ']') {
          if (at_end()) fail("unterminated class");
          if (starts("&&") || starts("--")) fail("mixed set operations in class");
          class_set next = operand(true);
          result.members += next.members;
          for (auto& e : next.expressions) result.expressions.push_back(e);
          for (auto& t : next.strings) result.strings.push_back(t);
        }
        std::stable_sort(result.strings.begin(), result.strings.end(),
                         [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
      }
    }
    expect(']');
    // A negated class may not hold strings. Members alone give "[^...]", and "[^]" gives any code
    // point. With expressions, a negative lookahead guards one code point, so "[^\S]" becomes
    // "(?:(?![^...])(?s:.))".
    if (!negated) return as_expression(result);
    if (!result.strings.empty()) fail("negated class with strings");
    if (result.expressions.empty())
      return result.members.empty() ? std::string(any_code_point) : "[^" + result.members + "]";
    return "(?:(?!" + as_expression(result) + ")" + std::string(any_code_point) + ")";
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  int total_groups_ = -1;
  unsigned groups_ = 0;
};

}  // namespace

// Counts each "(" that opens a capturing group, skipping escaped characters and the contents of
// classes. "(a)(?:b)(?<n>c)(?<=d)" counts 2.
unsigned count_capturing_groups(std::string_view source) {
  unsigned groups = 0;
  bool in_class = false;
  for (std::size_t i = 0; i < source.size(); ++i) {
    char c = source[i];
    if (c == '\\') {
      ++i;
    } else if (in_class) {
      if (c == ']') in_class = false;
    } else if (c == '[') {
      in_class = true;
    } else if (c == '(') {
      // A group captures unless "?" follows its "(", or it is named: "(?<" but not the
      // lookbehinds "(?<=" and "(?<!".
      const bool plain = i + 1 >= source.size() || source[i + 1] != '?';
      const bool named =
          source.substr(i, 3) == "(?<" && i + 3 < source.size() && source[i + 3] != '=' && source[i + 3] != '!';
      if (plain || named) ++groups;
    }
  }
  return groups;
}

// A negative total_groups makes the translator count groups from source itself. A failure_exit
// thrown during translation becomes an error result that carries its message.
result<std::string> ecmascript_to_pcre2(std::string_view source, int total_groups) {
  try {
    return translator(source, total_groups).run();
  } catch (const failure_exit& f) {
    return error{f.text};
  }
}

}  // namespace zs::urlpattern_detail
