#include <vector>

#include "window_shell/core/base/ascii.hpp"
#include "window_shell/core/url/host.hpp"

namespace zs::url_detail {
namespace {

// URL Standard, 3.5 Host parsing, "IPv4 number parser": https://url.spec.whatwg.org/#ipv4-number-parser
// Values above 2^32 are clamped: they fail the range checks either way.
result<std::uint64_t> parse_ipv4_number(std::string_view in) {
  // 1.
  if (in.empty()) return error{"IPv4-non-numeric-part"};
  // 3.
  int radix = 10;
  // 4.-5.
  if (in.size() >= 2 && in[0] == '0' && (in[1] == 'x' || in[1] == 'X')) {
    radix = 16;
    in.remove_prefix(2);
  } else if (in.size() >= 2 && in[0] == '0') {
    radix = 8;
    in.remove_prefix(1);
  }
  // 6.-8. An input left empty by its prefix reads as 0.
  std::uint64_t v = 0;
  for (char c : in) {
    const int d = ascii::hex_value(c);
    if (d < 0 || d >= radix) return error{"IPv4-non-numeric-part"};
    v = v * radix + d;
    if (v > (1ull << 33)) v = 1ull << 33;
  }
  // 9.
  return v;
}

std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = s.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, dot - start));
    start = dot + 1;
  }
}

}  // namespace

// URL Standard, 3.5 Host parsing, "ends in a number checker": https://url.spec.whatwg.org/#ends-in-a-number-checker
bool ends_in_a_number(std::string_view input) {
  // 2.
  auto parts = split_dots(input);
  // 3. (The size check stands in for the standard's assertion that the input is not empty.)
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  // 4.
  std::string_view last = parts.back();
  // 5.
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  // 6.-7.
  return parse_ipv4_number(last).ok();
}

// URL Standard, 3.5 Host parsing, "IPv4 parser": https://url.spec.whatwg.org/#concept-ipv4-parser
result<std::uint32_t> parse_ipv4(std::string_view input) {
  // 1.
  auto parts = split_dots(input);
  // 2.
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  // 4.
  if (parts.size() > 4) return error{"IPv4-too-many-parts"};
  // 5.-6.
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    ZS_TRY(n, parse_ipv4_number(part));
    numbers.push_back(*n);
  }
  // 8.
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return error{"IPv4-out-of-range-part"};
  // 9.
  std::uint64_t limit = 1ull << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return error{"IPv4-out-of-range-part"};
  // 10.-13.
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  // 14.
  return static_cast<std::uint32_t>(address);
}

// URL Standard, 3.6 Host serializing, "IPv4 serializer": https://url.spec.whatwg.org/#concept-ipv4-serializer
std::string serialize_ipv4(std::uint32_t a) {
  return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." + std::to_string((a >> 8) & 0xFF) +
         "." + std::to_string(a & 0xFF);
}

}  // namespace zs::url_detail
