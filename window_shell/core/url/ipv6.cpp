/*
 * Parses the text between an IPv6 host's brackets into eight 16-bit pieces, and serializes such
 * pieces back. The parser walks a position p through the text, writes pieces at piece_index, and
 * remembers where a single "::" stood in compress; it also accepts a trailing dotted IPv4 part
 * that fills two pieces. After the walk, the pieces read after the compression are moved to the
 * end of the array. The serializer prints lower-case hex without leading zeros and replaces the
 * first longest run of two or more zero pieces with "::".
 */
#include "window_shell/core/url/host.hpp"

#include "window_shell/core/base/ascii.hpp"

namespace zs::url_detail {

// URL Standard, 3.5 Host parsing, "IPv6 parser": https://url.spec.whatwg.org/#concept-ipv6-parser
result<std::array<std::uint16_t, 8>> parse_ipv6(std::string_view in) {
  // 1.-4.
  std::array<std::uint16_t, 8> address{};
  int piece_index = 0;
  int compress = -1;
  std::size_t p = 0;
  // Reading past the end gives '\0' instead of indexing out of range; the explicit size checks are
  // still needed because a real NUL in the text would look the same.
  auto at = [&](std::size_t i) -> char { return i < in.size() ? in[i] : '\0'; };
  // 5.
  if (at(p) == ':' && p < in.size()) {
    // A leading colon must be doubled. For "::1", p becomes 2, and compress and piece_index both
    // become 1.
    if (at(p + 1) != ':' || p + 1 >= in.size()) return error{"IPv6-invalid-compression"};
    p += 2;
    compress = ++piece_index;
  }
  // 6.
  while (p < in.size()) {
    // 6.1.
    if (piece_index == 8) return error{"IPv6-too-many-pieces"};
    // 6.2.
    if (in[p] == ':') {
      // Only one "::" is allowed, so a second one fails here.
      if (compress != -1) return error{"IPv6-multiple-compression"};
      ++p;
      compress = ++piece_index;
      continue;
    }
    // 6.3.-6.4.
    int value = 0, length = 0;
    // At most four hex digits form one piece. In "12345::", the fifth digit stops the loop and
    // then fails as an invalid code point.
    while (length < 4 && p < in.size() && ascii::is_hex(in[p])) {
      value = value * 16 + ascii::hex_value(in[p]);
      ++p;
      ++length;
    }
    // 6.5.
    if (p < in.size() && in[p] == '.') {
      // 6.5.1.-6.5.2.
      if (length == 0) return error{"IPv4-in-IPv6-invalid-code-point"};
      // Steps back over the digits just read, so they are read again as the first decimal IPv4
      // number.
      p -= length;
      // 6.5.3.
      if (piece_index > 6) return error{"IPv4-in-IPv6-too-many-pieces"};
      // 6.5.4.-6.5.5.
      int numbers_seen = 0;
      while (p < in.size()) {
        // 6.5.5.1. (-1 is null)
        int ipv4_piece = -1;
        // 6.5.5.2.
        if (numbers_seen > 0) {
          if (in[p] == '.' && numbers_seen < 4)
            ++p;
          else
            return error{"IPv4-in-IPv6-invalid-code-point"};
        }
        // 6.5.5.3.
        if (p >= in.size() || !ascii::is_digit(in[p])) return error{"IPv4-in-IPv6-invalid-code-point"};
        // 6.5.5.4.
        while (p < in.size() && ascii::is_digit(in[p])) {
          int number = in[p] - '0';
          // A number that starts with 0 may not have more digits, so "01" is rejected.
          if (ipv4_piece == -1)
            ipv4_piece = number;
          else if (ipv4_piece == 0)
            return error{"IPv4-in-IPv6-invalid-code-point"};
          else
            ipv4_piece = ipv4_piece * 10 + number;
          if (ipv4_piece > 255) return error{"IPv4-in-IPv6-out-of-range-part"};
          ++p;
        }
        // 6.5.5.5.-6.5.5.7.
        address[piece_index] = static_cast<std::uint16_t>(address[piece_index] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      // 6.5.6.-6.5.7.
      if (numbers_seen != 4) return error{"IPv4-in-IPv6-too-few-parts"};
      // The IPv4 loop has already stored its pieces, so the piece store below is skipped.
      break;
    } else if (p < in.size() && in[p] == ':') {
      // 6.6.
      ++p;
      // A single colon at the very end, as in "1:", is invalid.
      if (p >= in.size()) return error{"IPv6-invalid-code-point"};
    } else if (p < in.size()) {
      // 6.7.
      return error{"IPv6-invalid-code-point"};
    }
    // 6.9.-6.10.
    address[piece_index] = static_cast<std::uint16_t>(value);
    ++piece_index;
  }
  // 7.
  if (compress != -1) {
    // Moves the pieces read after "::" to the end of the array. For "::1", swaps is 2-1=1, so
    // address[7] and address[1] trade places, giving 0:0:0:0:0:0:0:1.
    int swaps = piece_index - compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    // 8.
    return error{"IPv6-too-few-pieces"};
  }
  // 9.
  return address;
}

// URL Standard, 3.6 Host serializing, "IPv6 serializer": https://url.spec.whatwg.org/#concept-ipv6-serializer
std::string serialize_ipv6(const std::array<std::uint16_t, 8>& a) {
  // 2. "find the IPv6 address compressed piece index":
  // The first longest run of two or more zero pieces is compressed.
  int best = -1, best_len = 1;
  // Finds zero runs. best_len starts at 1, so a lone zero is never compressed, and the strict
  // comparison keeps the first of two equally long runs. For 1,0,0,2,0,0,0,3 the result is best=4,
  // printed as "1:0:0:2::3".
  for (int i = 0; i < 8;) {
    if (a[i] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && a[j] == 0) ++j;
    if (j - i > best_len) {
      best = i;
      best_len = j - i;
    }
    i = j;
  }
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  // 3.
  bool ignore0 = false;
  // 4.
  for (int i = 0; i < 8; ++i) {
    // 4.1.-4.2.
    if (ignore0 && a[i] == 0) continue;
    ignore0 = false;
    // 4.3.
    if (i == best) {
      // At index 0 no earlier piece has written its colon, so both colons are written here.
      out += i == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    // 4.4.
    std::uint16_t v = a[i];
    char buf[4];
    int n = 0;
    // The do-while writes "0" for a zero piece and never writes leading zeros.
    do {
      buf[n++] = hex[v & 0xF];
      v >>= 4;
    } while (v);
    while (n) out.push_back(buf[--n]);
    // 4.5.
    if (i != 7) out.push_back(':');
  }
  // 5.
  return out;
}

}  // namespace zs::url_detail
