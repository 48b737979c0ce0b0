/*
 * Guesses a content type for a byte buffer from its leading signature, and separately from a
 * file-name ending. content_type_by_signature walks a fixed table of signatures in written order
 * and returns the type of the first matcher that accepts the bytes. The matchers are built from a
 * few helpers: one compares a fixed byte string at a fixed offset, one checks a brand after an
 * "ftyp" box, one checks a RIFF form, and one sniffs HTML text. Because order decides, a narrower
 * signature sits ahead of a broader one that shares its prefix. content_type_by_path does not look
 * at bytes: it maps the text after the last dot and falls back to text/html.
 */
#include <array>
#include <cstring>

#include "window_shell/core/assets/asset_protocol.hpp"
#include "window_shell/core/base/ascii.hpp"

namespace zs {

namespace {

using bytes_t = std::span<const std::uint8_t>;
using namespace std::string_view_literals;

// True only when the whole magic fits inside the bytes at that offset, so a short input is refused
// before memcmp reads anything; for example at(b, 257, "ustar") needs at least 262 bytes.
bool at(bytes_t b, std::size_t offset, std::string_view magic) {
  return b.size() >= offset + magic.size() && std::memcmp(b.data() + offset, magic.data(), magic.size()) == 0;
}

// Requires the box type "ftyp" at offset 4 and compares each listed brand at offset 8 by that
// brand's own length, so a three-letter entry such as "3gp" also accepts any four-byte brand that
// starts with it.
bool ftyp_brand(bytes_t b, std::initializer_list<std::string_view> brands) {
  if (!at(b, 4, "ftyp")) return false;
  for (std::string_view brand : brands) {
    if (at(b, 8, brand)) return true;
  }
  return false;
}

// The four bytes between "RIFF" and the form are not looked at; only the tag at offset 0 and the
// form at offset 8 decide.
bool riff(bytes_t b, std::string_view form) { return at(b, 0, "RIFF") && at(b, 8, form); }

// Leading white space, then one of the tags in any letter case, then a space or
// ">": the same test browsers use to recognise an HTML document.
bool html_text(bytes_t b) {
  // Tags are kept in upper case because the loop below upper-cases the input bytes and compares
  // them to these as they stand.
  static constexpr std::array tags = {"<!DOCTYPE HTML"sv,
                                      "<HTML"sv,
                                      "<HEAD"sv,
                                      "<SCRIPT"sv,
                                      "<IFRAME"sv,
                                      "<H1"sv,
                                      "<DIV"sv,
                                      "<FONT"sv,
                                      "<TABLE"sv,
                                      "<A"sv,
                                      "<STYLE"sv,
                                      "<TITLE"sv,
                                      "<B"sv,
                                      "<BODY"sv,
                                      "<BR"sv,
                                      "<P"sv,
                                      "<!--"sv};
  // i ends at the first non-blank byte, or at the end when the input is all blank, in which case
  // every tag is skipped by the size check.
  std::size_t i = 0;
  while (i < b.size() && (b[i] == ' ' || b[i] == '\t' || b[i] == '\r' || b[i] == '\n' || b[i] == '\f')) ++i;
  for (std::string_view tag : tags) {
    // The tag needs one more byte after it for the terminator test, so input that ends exactly at
    // "<HTML" is not taken as HTML.
    if (b.size() < i + tag.size() + 1) continue;
    bool same = true;
    // Only the input side is mapped; "<!--" has no letters, so it must match byte for byte.
    for (std::size_t k = 0; k < tag.size() && same; ++k) same = ascii::to_upper(static_cast<char>(b[i + k])) == tag[k];
    if (!same) continue;
    // A short tag cannot steal a longer one: for "<BODY>" the "<B" entry sees 'O' after it and
    // fails, then "<BODY" sees '>' and matches, so the order of the tags does not change the
    // answer.
    std::uint8_t after = b[i + tag.size()];
    if (after == ' ' || after == '>') return true;
  }
  return false;
}

// A plain function pointer, which captureless lambdas convert to, lets the table below be
// constexpr.
struct signature {
  std::string_view type;
  bool (*matches)(bytes_t);
};

// Tried in order: the first match names the type.
constexpr signature signatures[] = {
    // images
    {"image/jpeg", [](bytes_t b) { return at(b, 0, "\xFF\xD8\xFF"sv); }},
    {"image/jp2", [](bytes_t b) { return at(b, 0, "\x00\x00\x00\x0C\x6A\x50\x20\x20"sv); }},
    {"image/png", [](bytes_t b) { return at(b, 0, "\x89PNG\r\n\x1A\n"sv); }},
    {"image/gif", [](bytes_t b) { return at(b, 0, "GIF87a"sv) || at(b, 0, "GIF89a"sv); }},
    {"image/webp", [](bytes_t b) { return riff(b, "WEBP"); }},
    {"image/x-canon-cr2", [](bytes_t b) { return at(b, 0, "II*\0"sv) && at(b, 8, "CR"sv); }},
    {"image/tiff", [](bytes_t b) { return at(b, 0, "II*\0"sv) || at(b, 0, "MM\0*"sv); }},
    {"image/bmp",
     [](bytes_t b) { return at(b, 0, "BM"sv) && b.size() >= 14 && b[6] == 0 && b[7] == 0 && b[8] == 0 && b[9] == 0; }},
    {"image/vnd.ms-photo", [](bytes_t b) { return at(b, 0, "II\xBC"sv); }},
    {"image/vnd.adobe.photoshop", [](bytes_t b) { return at(b, 0, "8BPS"sv); }},
    {"image/vnd.microsoft.icon", [](bytes_t b) { return at(b, 0, "\0\0\1\0"sv); }},
    {"image/x-icon-cursor", [](bytes_t b) { return at(b, 0, "\0\0\2\0"sv); }},
    {"image/heif",
     [](bytes_t b) {
       return ftyp_brand(b, {"heic", "heix", "mif1", "msf1"});
     }},
    {"image/avif",
     [](bytes_t b) {
       return ftyp_brand(b, {"avif", "avis"});
     }},
    {"image/jxl", [](bytes_t b) { return at(b, 0, "\xFF\x0A"sv) || at(b, 0, "\0\0\0\x0CJXL \r\n\x87\n"sv); }},
    {"image/vnd.dwg", [](bytes_t b) { return at(b, 0, "AC10"sv); }},
    {"image/x-xcf", [](bytes_t b) { return at(b, 0, "gimp xcf "sv); }},
    {"image/x-portable-pixmap", [](bytes_t b) { return at(b, 0, "P6\n"sv); }},
    {"image/vnd.radiance", [](bytes_t b) { return at(b, 0, "#?RADIANCE\n"sv); }},
    {"image/x-exr", [](bytes_t b) { return at(b, 0, "\x76\x2F\x31\x01"sv); }},
    {"image/x-qoi", [](bytes_t b) { return at(b, 0, "qoif"sv); }},
    // video
    {"video/x-m4v", [](bytes_t b) { return ftyp_brand(b, {"M4V "}); }},
    {"video/quicktime", [](bytes_t b) { return ftyp_brand(b, {"qt  "}) || at(b, 4, "moov"sv); }},
    {"video/3gpp", [](bytes_t b) { return ftyp_brand(b, {"3gp"}); }},
    {"video/mp4",
     [](bytes_t b) {
       // Tested after the m4v, quicktime and 3gpp entries, which also look at the ftyp brand, so a
       // file carrying one of their brands never reaches this list.
       return ftyp_brand(b, {"isom", "iso2", "mp41", "mp42", "avc1", "dash", "MSNV", "F4V "});
     }},
    {"video/webm",
     [](bytes_t b) {
       // A buffer with these four leading bytes that is shorter than 40 bytes, or lacks "webm" in
       // its first 40 bytes, falls through to the matroska entry below, which tests the same four
       // bytes alone.
       return at(b, 0, "\x1A\x45\xDF\xA3"sv) && b.size() >= 40 &&
              std::string_view(reinterpret_cast<const char*>(b.data()), 40).find("webm") != std::string_view::npos;
     }},
    {"video/x-matroska", [](bytes_t b) { return at(b, 0, "\x1A\x45\xDF\xA3"sv); }},
    {"video/x-msvideo", [](bytes_t b) { return riff(b, "AVI "); }},
    {"video/x-ms-wmv", [](bytes_t b) { return at(b, 0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11"sv); }},
    {"video/mpeg", [](bytes_t b) { return at(b, 0, "\0\0\1\xBA"sv) || at(b, 0, "\0\0\1\xB3"sv); }},
    {"video/x-flv", [](bytes_t b) { return at(b, 0, "FLV\x01"sv); }},
    // audio
    {"audio/midi", [](bytes_t b) { return at(b, 0, "MThd"sv); }},
    {"audio/mpeg",
     [](bytes_t b) {
       return at(b, 0, "ID3"sv) || at(b, 0, "\xFF\xFB"sv) || at(b, 0, "\xFF\xF3"sv) || at(b, 0, "\xFF\xF2"sv);
     }},
    {"audio/mp4", [](bytes_t b) { return ftyp_brand(b, {"M4A "}); }},
    {"audio/opus", [](bytes_t b) { return at(b, 0, "OggS"sv) && at(b, 28, "OpusHead"sv); }},
    {"audio/ogg", [](bytes_t b) { return at(b, 0, "OggS"sv); }},
    {"audio/x-flac", [](bytes_t b) { return at(b, 0, "fLaC"sv); }},
    {"audio/x-wav", [](bytes_t b) { return riff(b, "WAVE"); }},
    {"audio/amr", [](bytes_t b) { return at(b, 0, "#!AMR\n"sv); }},
    {"audio/aac", [](bytes_t b) { return at(b, 0, "\xFF\xF1"sv) || at(b, 0, "\xFF\xF9"sv); }},
    {"audio/x-aiff", [](bytes_t b) { return at(b, 0, "FORM"sv) && at(b, 8, "AIFF"sv); }},
    {"audio/x-dsf", [](bytes_t b) { return at(b, 0, "DSD "sv); }},
    {"audio/x-ape", [](bytes_t b) { return at(b, 0, "MAC "sv); }},
    {"audio/x-m4b", [](bytes_t b) { return ftyp_brand(b, {"M4B "}); }},
    // archives and containers
    {"application/epub+zip",
     [](bytes_t b) { return at(b, 0, "PK\3\4"sv) && at(b, 30, "mimetypeapplication/epub+zip"sv); }},
    {"application/zip",
     [](bytes_t b) { return at(b, 0, "PK\3\4"sv) || at(b, 0, "PK\5\6"sv) || at(b, 0, "PK\7\x08"sv); }},
    {"application/x-tar", [](bytes_t b) { return at(b, 257, "ustar"sv); }},
    {"application/vnd.rar", [](bytes_t b) { return at(b, 0, "Rar!\x1A\x07"sv); }},
    {"application/gzip", [](bytes_t b) { return at(b, 0, "\x1F\x8B\x08"sv); }},
    {"application/x-bzip2", [](bytes_t b) { return at(b, 0, "BZh"sv); }},
    {"application/x-7z-compressed", [](bytes_t b) { return at(b, 0, "7z\xBC\xAF\x27\x1C"sv); }},
    {"application/x-xz",
     [](bytes_t b) {
       // The literal is split so the hex escape ends after one byte; written as one literal, the
       // escape would also take the following '7' as a hex digit.
       return at(b, 0,
                 "\xFD"
                 "7zXZ\0"sv);
     }},
    {"application/zstd", [](bytes_t b) { return at(b, 0, "\x28\xB5\x2F\xFD"sv); }},
    {"application/x-lzip", [](bytes_t b) { return at(b, 0, "LZIP"sv); }},
    {"application/x-lz4", [](bytes_t b) { return at(b, 0, "\x04\x22\x4D\x18"sv); }},
    {"application/x-compress", [](bytes_t b) { return at(b, 0, "\x1F\xA0"sv) || at(b, 0, "\x1F\x9D"sv); }},
    {"application/vnd.ms-cab-compressed", [](bytes_t b) { return at(b, 0, "MSCF"sv) || at(b, 0, "ISc("sv); }},
    {"application/vnd.debian.binary-package", [](bytes_t b) { return at(b, 0, "!<arch>\ndebian"sv); }},
    {"application/x-unix-archive", [](bytes_t b) { return at(b, 0, "!<arch>"sv); }},
    {"application/x-rpm", [](bytes_t b) { return at(b, 0, "\xED\xAB\xEE\xDB"sv); }},
    {"application/x-cpio",
     [](bytes_t b) { return at(b, 0, "070707"sv) || at(b, 0, "070701"sv) || at(b, 0, "\xC7\x71"sv); }},
    {"application/x-apple-diskimage", [](bytes_t b) { return at(b, 0, "koly"sv); }},
    {"application/x-iso9660-image", [](bytes_t b) { return at(b, 0x8001, "CD001"sv); }},
    {"application/vnd.sqlite3", [](bytes_t b) { return at(b, 0, "SQLite format 3\0"sv); }},
    {"application/x-google-chrome-extension", [](bytes_t b) { return at(b, 0, "Cr24"sv); }},
    {"application/x-nintendo-nes-rom", [](bytes_t b) { return at(b, 0, "NES\x1A"sv); }},
    {"application/dicom", [](bytes_t b) { return at(b, 128, "DICM"sv); }},
    {"application/vnd.tcpdump.pcap",
     [](bytes_t b) { return at(b, 0, "\xD4\xC3\xB2\xA1"sv) || at(b, 0, "\xA1\xB2\xC3\xD4"sv); }},
    {"application/x-pcapng", [](bytes_t b) { return at(b, 0, "\x0A\x0D\x0D\x0A"sv); }},
    // documents
    {"application/pdf", [](bytes_t b) { return at(b, 0, "%PDF"sv); }},
    {"application/rtf", [](bytes_t b) { return at(b, 0, "{\\rtf"sv); }},
    {"application/postscript", [](bytes_t b) { return at(b, 0, "%!PS"sv); }},
    {"application/x-ole-storage", [](bytes_t b) { return at(b, 0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv); }},
    {"application/x-shockwave-flash",
     [](bytes_t b) { return at(b, 0, "CWS"sv) || at(b, 0, "FWS"sv) || at(b, 0, "ZWS"sv); }},
    {"application/x-mobipocket-ebook", [](bytes_t b) { return at(b, 60, "BOOKMOBI"sv); }},
    {"application/vnd.ms-htmlhelp", [](bytes_t b) { return at(b, 0, "ITSF\3\0\0\0"sv); }},
    {"application/x-djvu", [](bytes_t b) { return at(b, 0, "AT&TFORM"sv); }},
    // fonts
    {"application/font-woff", [](bytes_t b) { return at(b, 0, "wOFF"sv) || at(b, 0, "wOF2"sv); }},
    {"application/vnd.ms-fontobject", [](bytes_t b) { return at(b, 34, "LP"sv) && b.size() > 36; }},
    {"application/font-sfnt", [](bytes_t b) { return at(b, 0, "\0\1\0\0\0"sv) || at(b, 0, "OTTO"sv); }},
    {"application/font-collection", [](bytes_t b) { return at(b, 0, "ttcf"sv); }},
    // executables and code
    {"application/wasm", [](bytes_t b) { return at(b, 0, "\0asm"sv); }},
    {"application/vnd.microsoft.portable-executable", [](bytes_t b) { return at(b, 0, "MZ"sv); }},
    {"application/x-executable",
     [](bytes_t b) {
       // Split for the same reason: 'E' is a hex digit and would otherwise join the escape.
       return at(b, 0,
                 "\x7F"
                 "ELF"sv);
     }},
    {"application/java", [](bytes_t b) { return at(b, 0, "\xCA\xFE\xBA\xBE"sv); }},
    {"application/x-mach-binary",
     [](bytes_t b) {
       return at(b, 0, "\xFE\xED\xFA\xCE"sv) || at(b, 0, "\xFE\xED\xFA\xCF"sv) || at(b, 0, "\xCE\xFA\xED\xFE"sv) ||
              at(b, 0, "\xCF\xFA\xED\xFE"sv);
     }},
    {"application/vnd.android.dex", [](bytes_t b) { return at(b, 0, "dex\n"sv); }},
    {"application/vnd.android.dey", [](bytes_t b) { return at(b, 0, "dey\n"sv); }},
    {"application/x-ms-shortcut", [](bytes_t b) { return at(b, 0, "L\0\0\0\1\x14\2\0"sv); }},
    {"application/x-llvm", [](bytes_t b) { return at(b, 0, "BC\xC0\xDE"sv); }},
    {"application/x-lua-bytecode", [](bytes_t b) { return at(b, 0, "\x1BLua"sv); }},
    // text
    {"text/html", html_text},
    {"text/xml", [](bytes_t b) { return at(b, 0, "<?xml "sv) || at(b, 0, "\xEF\xBB\xBF<?xml "sv); }},
    {"text/x-shellscript", [](bytes_t b) { return at(b, 0, "#!"sv); }},
};

}  // namespace

// Linear walk of the table in written order; the first matcher to accept decides, so a narrower
// entry placed ahead of a broader one with the same prefix (cr2 ahead of tiff, epub ahead of zip,
// opus ahead of ogg) wins. Empty input matches no entry and yields nullopt, as does any input no
// matcher accepts.
std::optional<std::string_view> content_type_by_signature(std::span<const std::uint8_t> bytes) {
  for (const signature& s : signatures) {
    if (s.matches(bytes)) return s.type;
  }
  return std::nullopt;
}

// Looks only at the text after the last dot, compared case-sensitively: "main.JS" gives "JS",
// which is not listed, so the result is text/html.
std::string_view content_type_by_path(std::string_view path) {
  std::size_t dot = path.rfind('.');
  // With no dot the whole path is compared; a dot in a directory name also counts, so
  // "dir.v2/index" yields the ending "v2/index", which matches nothing.
  std::string_view ending = dot == std::string_view::npos ? path : path.substr(dot + 1);
  static constexpr std::pair<std::string_view, std::string_view> by_ending[] = {
      {"css", "text/css"},
      {"less", "text/css"},
      {"sass", "text/css"},
      {"styl", "text/css"},
      {"csv", "text/csv"},
      {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"json", "application/json"},
      {"jsonld", "application/ld+json"},
      {"mp4", "video/mp4"},
      {"bin", "application/octet-stream"},
      {"rtf", "application/rtf"},
      {"svg", "image/svg+xml"},
      {"txt", "text/plain"},
  };
  for (const auto& [known, type] : by_ending) {
    if (ending == known) return type;
  }
  // Every unlisted ending, including the empty one left by a trailing dot, falls back to
  // text/html.
  return "text/html";
}

}  // namespace zs
