#include "window_shell/core/url/percent_encoding.hpp"

namespace zs::url_detail {
namespace {

constexpr char hex_upper[] = "0123456789ABCDEF";

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool in_encode_set(unsigned char b, encode_set set) {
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
      return in_encode_set(b, encode_set::query) || b == '?' || b == '^' || b == '`' || b == '{' ||
             b == '}';
    case encode_set::userinfo:
      return in_encode_set(b, encode_set::path) || b == '/' || b == ':' || b == ';' || b == '=' ||
             b == '@' || (b >= '[' && b <= '^') || b == '|';
    case encode_set::component:
      return in_encode_set(b, encode_set::userinfo) || (b >= '$' && b <= '&') || b == '+' || b == ',';
    case encode_set::form_urlencoded:
      return in_encode_set(b, encode_set::component) || b == '!' || (b >= '\'' && b <= ')') || b == '~';
  }
  return true;
}

void percent_encode_append(std::string& out, std::string_view utf8, encode_set set) {
  for (char ch : utf8) {
    auto b = static_cast<unsigned char>(ch);
    if (in_encode_set(b, set)) {
      out.push_back('%');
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

std::string percent_decode(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%' && i + 2 < in.size() && hex_value(in[i + 1]) >= 0 && hex_value(in[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(in[i + 1]) * 16 + hex_value(in[i + 2])));
      i += 2;
    } else {
      out.push_back(in[i]);
    }
  }
  return out;
}

std::string utf8_sanitize(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(s[i++]);
      continue;
    }
    // Maximal subparts of an ill-formed sequence each become one U+FFFD.
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) need = 1;
    else if (b == 0xE0) need = 2, lo = 0xA0;
    else if (b >= 0xE1 && b <= 0xEC) need = 2;
    else if (b == 0xED) need = 2, hi = 0x9F;
    else if (b >= 0xEE && b <= 0xEF) need = 2;
    else if (b == 0xF0) need = 3, lo = 0x90;
    else if (b >= 0xF1 && b <= 0xF3) need = 3;
    else if (b == 0xF4) need = 3, hi = 0x8F;
    if (need == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool good = true;
    for (std::size_t k = 0; k < need; ++k, ++j) {
      if (j >= s.size()) { good = false; break; }
      auto c = static_cast<unsigned char>(s[j]);
      unsigned char l = k == 0 ? lo : 0x80, h = k == 0 ? hi : 0xBF;
      if (c < l || c > h) { good = false; break; }
    }
    if (good) {
      out.append(s.substr(i, j - i));
    } else {
      out += "\xEF\xBF\xBD";
    }
    i = j;
  }
  return out;
}

}  // namespace zs::url_detail
