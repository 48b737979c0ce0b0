/*
 * Implements the byte-to-code-point rules the header declares. decode_utf8_step reads one code
 * point and is the single place that decides well-formedness. is_valid_utf8, utf8_lossy and,
 * through next_code_point, utf8_to_utf16 all advance by the lengths it returns, so they agree on
 * where each ill-formed sequence ends. append_utf8 encodes in the other direction.
 */
#include "window_shell/core/base/utf8.hpp"

namespace zs {

// Encoding Standard, 4.3 (UTF-8 decoder) and its steps, one code point at a
// time: the lead byte fixes how many continuation bytes follow and narrows the
// range of the first one (E0 and F0 refuse overlongs, ED refuses surrogates,
// F4 refuses values past U+10FFFF).
utf8_step decode_utf8_step(std::string_view text, std::size_t pos) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char lead = bytes[pos];
  if (lead < 0x80) return {lead, 1, true};
  std::size_t needed;
  char32_t code_point;
  unsigned char lower = 0x80, upper = 0xBF;
  // Lead bytes 80..C1 and F5..FF reach the else branch and give one U+FFFD of length one.
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    code_point = lead & 0x0F;
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    code_point = lead & 0x07;
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
  } else {
    return {replacement_character, 1, false};
  }
  std::size_t seen = 0;
  while (seen < needed) {
    const std::size_t at = pos + 1 + seen;
    // The end of the text or a byte out of range ends the sequence; that
    // byte is not consumed.
    if (at >= text.size() || bytes[at] < lower || bytes[at] > upper) return {replacement_character, 1 + seen, false};
    // Only the first continuation byte has a narrowed range; every later one takes the full
    // 80..BF.
    lower = 0x80;
    upper = 0xBF;
    // Each continuation adds six bits: for E2 82 AC the value starts at 2, becomes 130, then 8364,
    // which is U+20AC.
    code_point = (code_point << 6) | (bytes[at] & 0x3F);
    ++seen;
  }
  return {code_point, 1 + needed, true};
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    // ASCII bytes skip the decoder call; it would return length one for them anyway.
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const utf8_step step = decode_utf8_step(text, i);
    if (!step.well_formed) return false;
    i += step.length;
  }
  return true;
}

std::string utf8_lossy(std::string_view text, surrogate_bytes surrogates) {
  if (is_valid_utf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 16);
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  for (std::size_t i = 0; i < text.size();) {
    // ED A0 80 becomes one U+FFFD here; the decoder alone gives three, since A0 is above ED's
    // upper bound 9F, and A0 and 80 then each lead nothing. The i + 2 bound sends a truncated ED
    // A0 at the very end down the decoder path.
    if (surrogates == surrogate_bytes::replaced_as_one && byte(i) == 0xED && i + 2 < text.size() &&
        byte(i + 1) >= 0xA0 && byte(i + 1) <= 0xBF && byte(i + 2) >= 0x80 && byte(i + 2) <= 0xBF) {
      out += "\xEF\xBF\xBD";
      i += 3;
      continue;
    }
    const utf8_step step = decode_utf8_step(text, i);
    // A well-formed step copies its original bytes rather than re-encoding the code point.
    if (step.well_formed)
      out.append(text.substr(i, step.length));
    else
      out += "\xEF\xBF\xBD";
    i += step.length;
  }
  return out;
}

// Precondition: cp is a scalar value; the branches choose the length by magnitude alone, so
// U+20AC, below 0x10000, gives the three bytes E2 82 AC.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::u16string utf8_to_utf16(std::string_view text) {
  std::u16string out;
  // One unit per byte is always enough: each step takes at least one byte and emits one unit, and
  // only a four-byte sequence emits two.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = next_code_point(text, &i);
    // For U+1F600, subtracting 0x10000 leaves 0xF600, whose top ten bits give D83D and whose low
    // ten bits give DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

}  // namespace zs
