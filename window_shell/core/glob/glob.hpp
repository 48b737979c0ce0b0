// Glob patterns in the Unix shell form, matched against a whole text,
// case-sensitively and character by character (UTF-8 code points): "*"
// matches any run (empty, "/" and a leading "." included), "?" one character,
// "[...]" one character of a class ("[!...]" negates, "a-z" is a range, a "]"
// right after the opening bracket is a member); every other character
// matches itself.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "window_shell/core/base/result.hpp"

namespace zs {

class glob_pattern {
 public:
  struct item {
    enum class kind { literal, any_one, any_run, char_class } type = kind::literal;
    std::u32string literal;                             // kind::literal
    std::vector<std::pair<char32_t, char32_t>> ranges;  // kind::char_class
    bool negated = false;                               // kind::char_class
  };

  const std::string& text() const { return data_->text; }
  bool matches(std::string_view subject) const;

 private:
  friend result<glob_pattern> compile_glob_pattern(std::string_view text);
  // Most patterns in an access list are "*" or a plain label; those are
  // answered without decoding the subject.
  enum class shape { general, everything, exact };
  struct compiled {
    std::string text;
    std::vector<item> items;
    shape form = shape::general;
  };
  // Grants are copied into every call they admit; the compiled pattern never
  // changes, so copies share it.
  std::shared_ptr<const compiled> data_ = empty();
  static std::shared_ptr<const compiled> empty();
};

// Fails on an unclosed class or a reversed range; the text names the fault
// and the pattern.
result<glob_pattern> compile_glob_pattern(std::string_view text);

}  // namespace zs
