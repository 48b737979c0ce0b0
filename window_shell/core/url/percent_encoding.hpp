// Percent-encoding and -decoding with the URL Standard's encode sets.
#pragma once
#include <string>
#include <string_view>

namespace zs::url_detail {

enum class encode_set {
  c0_control,
  fragment,
  query,
  special_query,
  path,
  userinfo,
  component,
  form_urlencoded,
};

// Whether a byte of UTF-8 must be encoded under the set (every byte of a
// non-ASCII code point is).
bool in_encode_set(unsigned char byte, encode_set set);

// Appends the UTF-8 text, encoding each byte that belongs to the set.
void percent_encode_append(std::string& out, std::string_view utf8, encode_set set);
std::string percent_encode(std::string_view utf8, encode_set set);

// "%XY" with two hex digits becomes the byte 0xXY; every other byte stays.
std::string percent_decode(std::string_view input);

}  // namespace zs::url_detail
