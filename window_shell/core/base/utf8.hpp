// UTF-8 as the web reads it: the Encoding Standard's decoder, where every
// ill-formed sequence (its maximal subpart) reads as one U+FFFD, so overlong
// forms, encoded surrogates and values past U+10FFFF never come out as code
// points. Every part of the shell that reads bytes as text goes through here,
// so they all agree on what a byte string says.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace zs {

constexpr char32_t replacement_character = 0xFFFD;

// One step of the decoder at `pos` (which must be inside the text): the code
// point and how many bytes it took. An ill-formed sequence gives U+FFFD with
// well_formed false; its length stops before the byte that broke it, which
// starts the next step, so the length is always at least one.
struct utf8_step {
  char32_t code_point;
  std::size_t length;
  bool well_formed;
};
utf8_step decode_utf8_step(std::string_view text, std::size_t pos);

// The code point at `*pos`, advancing past it (ill-formed: U+FFFD).
inline char32_t next_code_point(std::string_view text, std::size_t* pos) {
  const utf8_step step = decode_utf8_step(text, *pos);
  *pos += step.length;
  return step.code_point;
}

bool is_valid_utf8(std::string_view text);

// How a surrogate code point in its three-byte form (ED A0..BF 80..BF) is
// replaced: as the decoder reads it, one U+FFFD a byte; or as one U+FFFD,
// for text that came from a UTF-16 source where it was one lone code unit.
enum class surrogate_bytes { each_replaced, replaced_as_one };

// The text with every ill-formed sequence written as U+FFFD ("UTF-8 decode
// without BOM" followed by UTF-8 encode).
std::string utf8_lossy(std::string_view text, surrogate_bytes surrogates = surrogate_bytes::each_replaced);

// UTF-8 encode of one scalar value.
void append_utf8(std::string& out, char32_t cp);

// The same decoding into UTF-16 code units; beyond the basic plane a code
// point becomes a surrogate pair.
std::u16string utf8_to_utf16(std::string_view text);

}  // namespace zs
