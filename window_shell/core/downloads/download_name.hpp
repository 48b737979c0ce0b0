// The name a download is offered under in the save dialog. The page (or the
// server it names) suggests it, so it is cleaned first: a plain file name, no
// folders, no leading dots, no control characters, of bounded length.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace zs {

// The longest name offered, in bytes of UTF-8; file systems take 255.
inline constexpr std::size_t download_name_limit = 200;
// The name offered when nothing of the suggestion is left.
inline constexpr std::string_view download_fallback_name = "download";

// The last path part of the suggestion (after the last "/" or "\"); control
// characters (C0, DEL, C1), the line and paragraph separators and the
// characters that turn the writing direction (with which "evil\u202Etxt.exe"
// reads as "evilexe.txt") and ill-formed UTF-8 each become "_"; leading dots
// and spaces and trailing spaces and dots are dropped; a name past the limit
// is cut at a character's boundary, keeping a short extension.
std::string clean_download_name(std::string_view suggested);

}  // namespace zs
