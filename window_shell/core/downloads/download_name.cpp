#include "window_shell/core/downloads/download_name.hpp"

#include "window_shell/core/base/utf8.hpp"

namespace zs {
namespace {

bool is_unsafe(char32_t c) {
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) return true;  // C0, DEL, C1
  if (c == 0x2028 || c == 0x2029) return true;                         // line and paragraph separators
  // Marks and embeddings that change the writing direction, and the byte
  // order mark, which shows as nothing.
  if (c == 0x200E || c == 0x200F || c == 0x061C || c == 0xFEFF) return true;
  if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) return true;
  return c == replacement_character;
}

// The byte length of the longest prefix of at most `limit` bytes that ends
// on a character's boundary.
std::size_t boundary_before(std::string_view text, std::size_t limit) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto step = decode_utf8_step(text, at);
    if (at + step.length > limit) break;
    at += step.length;
  }
  return at;
}

void trim(std::string& name) {
  std::size_t start = 0;
  while (start < name.size() && (name[start] == '.' || name[start] == ' ')) ++start;
  name.erase(0, start);
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
}

}  // namespace

std::string clean_download_name(std::string_view suggested) {
  const std::size_t cut = suggested.find_last_of("/\\");
  if (cut != std::string_view::npos) suggested.remove_prefix(cut + 1);

  std::string name;
  for (std::size_t at = 0; at < suggested.size();) {
    const auto step = decode_utf8_step(suggested, at);
    at += step.length;
    if (is_unsafe(step.code_point))
      name += '_';
    else
      append_utf8(name, step.code_point);
  }
  trim(name);

  if (name.size() > download_name_limit) {
    // A short extension is kept: it says what the file is.
    std::string extension;
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0 && name.size() - dot <= 16) extension = name.substr(dot);
    std::string stem = name.substr(0, name.size() - extension.size());
    stem.resize(boundary_before(stem, download_name_limit - extension.size()));
    name = stem + extension;
    trim(name);
  }
  if (name.empty()) return std::string(download_fallback_name);
  return name;
}

}  // namespace zs
