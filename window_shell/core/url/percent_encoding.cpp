/*
 * Decides, byte by byte, whether a URL Standard encode set covers it, and writes each covered byte
 * as "%" plus two upper-case hex digits. Each set after c0_control calls in_encode_set on a
 * smaller set and adds bytes, so query lies inside special_query and path, path inside userinfo,
 * userinfo inside component, and component inside form_urlencoded. Decoding turns valid triplets
 * back into bytes.
 */
#include "window_shell/core/url/percent_encoding.hpp"

#include "window_shell/core/base/ascii.hpp"

namespace zs::url_detail {
namespace {

constexpr char hex_upper[] = "0123456789ABCDEF";

}  // namespace

// URL Standard, 1.3 Percent-encoded bytes, the percent-encode sets: https://url.spec.whatwg.org/#percent-encode-set
bool in_encode_set(unsigned char b, encode_set set) {
  // Controls, DEL and every byte of a multi-byte UTF-8 sequence are in all sets, so the switch
  // only sorts printable ASCII.
  if (b < 0x20 || b > 0x7E) return true;
  switch (set) {
    case encode_set::c0_control:
      return false;
    case encode_set::fragment:
      return b == ' ' || b == '"' || b == '<' || b == '>' || b == '`';
    case encode_set::query:
      return b == ' ' || b == '"' || b == '#' || b == '<' || b == '>';
    case encode_set::special_query:
      return in_encode_set(b, encode_set::query) || b == '\'';
    case encode_set::path:
      return in_encode_set(b, encode_set::query) || b == '?' || b == '^' || b == '`' || b == '{' || b == '}';
    case encode_set::userinfo:
      return in_encode_set(b, encode_set::path) || b == '/' || b == ':' || b == ';' || b == '=' || b == '@' ||
             (b >= '[' && b <= '^') || b == '|';
    case encode_set::component:
      return in_encode_set(b, encode_set::userinfo) || (b >= '$' && b <= '&') || b == '+' || b == ',';
    case encode_set::form_urlencoded:
      return in_encode_set(b, encode_set::component) || b == '!' || (b >= '\'' && b <= ')') || b == '~';
  }
  return true;
}

// URL Standard, 1.3 Percent-encoded bytes, "UTF-8 percent-encode" (of a string):
// https://url.spec.whatwg.org/#string-utf-8-percent-encode
void percent_encode_append(std::string& out, std::string_view utf8, encode_set set) {
  for (char ch : utf8) {
    auto b = static_cast<unsigned char>(ch);
    if (in_encode_set(b, set)) {
      out.push_back('%');
      // High nibble first: a space, 0x20, becomes "%20".
      out.push_back(hex_upper[b >> 4]);
      out.push_back(hex_upper[b & 0xF]);
    } else {
      out.push_back(ch);
    }
  }
}

std::string percent_encode(std::string_view utf8, encode_set set) {
  std::string out;
  out.reserve(utf8.size());
  percent_encode_append(out, utf8, set);
  return out;
}

// URL Standard, 1.3 Percent-encoded bytes, "percent-decode" (of a byte sequence):
// https://url.spec.whatwg.org/#percent-decode
std::string percent_decode(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  // 2.
  for (std::size_t i = 0; i < in.size(); ++i) {
    // The check needs both hex digits inside the input, so a trailing "%4" or a "%zz" is kept as
    // literal text while "%41" becomes "A".
    if (in[i] == '%' && i + 2 < in.size() && ascii::is_hex(in[i + 1]) && ascii::is_hex(in[i + 2])) {
      // 2.3.
      out.push_back(static_cast<char>(ascii::hex_value(in[i + 1]) * 16 + ascii::hex_value(in[i + 2])));
      // Decoded bytes are never scanned again, so "%2541" yields "%41", not "A".
      i += 2;
    } else {
      // 2.1.-2.2.
      out.push_back(in[i]);
    }
  }
  return out;
}

}  // namespace zs::url_detail
