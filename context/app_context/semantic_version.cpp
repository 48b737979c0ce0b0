/*
 * Parses strict semantic version text into a semantic_version and writes one back as text.
 * parse_version reads the three numeric parts in turn through read_number, which shares one
 * position index with it, and requires a dot between them. It then hands an optional part after
 * "-" and an optional part after "+" to read_identifiers, which checks them and returns them as
 * given. Each failure comes back as a zs::error whose text names the part and, where there is one,
 * the offending character. to_string joins the parts again and leaves out an empty pre-release or
 * build part.
 */
#include "context/app_context/semantic_version.hpp"

#include <limits>

#include "window_shell/core/base/ascii.hpp"

namespace zolvi {
namespace {

// Indexed by the part number 0, 1, 2 that parse_version's loop passes to read_number.
constexpr const char* part_names[] = {"major", "minor", "patch"};

using zs::ascii::is_digit;
bool is_identifier_char(char c) { return zs::ascii::is_alphanumeric(c) || c == '-'; }

std::string describe(char c) { return std::string("character '") + c + "'"; }

// Reads one numeric part starting at pos; leaves pos after its last digit.
zs::result<std::uint64_t> read_number(std::string_view text, std::size_t& pos, int part) {
  const std::string where = std::string(" while parsing ") + part_names[part] + " version number";
  if (pos >= text.size()) return zs::error{"unexpected end of input" + where};
  if (!is_digit(text[pos])) return zs::error{"unexpected " + describe(text[pos]) + where};
  const std::size_t start = pos;
  std::uint64_t value = 0;
  while (pos < text.size() && is_digit(text[pos])) {
    const std::uint64_t digit = static_cast<std::uint64_t>(text[pos] - '0');
    // Tests before multiplying, so the sum never wraps: at value 1844674407370955161 the digit 5
    // still fits and gives the largest 64-bit number, while 6 fails because (max - 6) / 10 is
    // 1844674407370955160.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
      return zs::error{std::string("value of ") + part_names[part] +
                       " version number exceeds the largest 64-bit number"};
    value = value * 10 + digit;
    ++pos;
  }
  // Checked only after the digits are read, so "0" alone passes but "01" fails; text[start] is a
  // digit, because the loop ran at least once.
  if (text[start] == '0' && pos - start > 1)
    return zs::error{std::string("invalid leading zero in ") + part_names[part] + " version number"};
  return value;
}

// Checks the dot-separated identifiers of a pre-release or build part.
zs::result<std::string> read_identifiers(std::string_view text, bool pre_release) {
  const char* what = pre_release ? "pre-release identifier" : "build metadata";
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    const std::string_view segment =
        text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // Rejects "1.0.0-", "1.0.0+" and a doubled or trailing dot alike.
    if (segment.empty()) return zs::error{std::string("empty identifier segment in ") + what};
    bool numeric = true;
    for (char c : segment) {
      if (!is_identifier_char(c)) return zs::error{"unexpected " + describe(c) + " in " + what};
      numeric = numeric && is_digit(c);
    }
    // Leading zeros are refused only for all-digit pre-release identifiers, so "0a" in either part
    // and "01" in build metadata pass.
    if (pre_release && numeric && segment.size() > 1 && segment[0] == '0')
      return zs::error{std::string("invalid leading zero in ") + what};
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return std::string(text);
}

}  // namespace

zs::result<semantic_version> parse_version(std::string_view text) {
  if (text.empty()) return zs::error{"empty string, expected a semver version"};
  semantic_version version;
  // Lets the loop fill major, minor and patch by index.
  std::uint64_t* parts[] = {&version.major, &version.minor, &version.patch};
  std::size_t pos = 0;
  for (int part = 0; part < 3; ++part) {
    ZS_TRY(number, read_number(text, pos, part));
    *parts[part] = *number;
    if (part < 2) {
      const std::string after = std::string(" after ") + part_names[part] + " version number";
      if (pos >= text.size()) return zs::error{"unexpected end of input" + after};
      if (text[pos] != '.') return zs::error{"unexpected " + describe(text[pos]) + after};
      ++pos;
    }
  }
  std::string_view rest = text.substr(pos);
  // The pre-release part runs up to the first "+": for "1.2.3-rc.1+b5", rest is "-rc.1+b5", plus
  // is 5, "rc.1" is checked and rest becomes "+b5".
  if (!rest.empty() && rest[0] == '-') {
    const std::size_t plus = rest.find('+');
    ZS_TRY(pre, read_identifiers(rest.substr(1, plus == std::string_view::npos ? plus : plus - 1), true));
    version.pre = std::move(*pre);
    rest = plus == std::string_view::npos ? std::string_view{} : rest.substr(plus);
  }
  if (!rest.empty() && rest[0] == '+') {
    ZS_TRY(build, read_identifiers(rest.substr(1), false));
    version.build = std::move(*build);
    rest = {};
  }
  // Anything else after the patch number, such as "1.2.3x", or a "-" that follows a build part.
  if (!rest.empty()) return zs::error{"unexpected " + describe(rest[0]) + " after patch version number"};
  return version;
}

std::string semantic_version::to_string() const {
  std::string text = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre.empty()) text += "-" + pre;
  if (!build.empty()) text += "+" + build;
  return text;
}

}  // namespace zolvi
