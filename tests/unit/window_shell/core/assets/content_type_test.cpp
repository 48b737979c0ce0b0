/*
 * Checks the two ways a content type is chosen: by the ending of the asset path, or by the leading
 * bytes of the content. Path lookup always answers, while sniffing may find nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "window_shell/core/assets/asset_protocol.hpp"

namespace {

// Views the test text as the byte span that content_type_by_signature reads.
std::optional<std::string_view> sniff(std::string_view text) {
  return zs::content_type_by_signature(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Only the exact lower-case endings listed here map to a type, and anything else, including "png"
// and upper-case endings, falls back to text/html. The ending is the text after the last dot, or
// the whole path when there is no dot. That is why "js" maps, "dir.css/file" does not, and
// "archive.tar.json" uses "json".
TEST(content_type, by_path_uses_the_exact_lower_case_ending) {
  const std::pair<const char*, const char*> cases[] = {
      {"a.css", "text/css"},
      {"a.less", "text/css"},
      {"a.sass", "text/css"},
      {"a.styl", "text/css"},
      {"a.csv", "text/csv"},
      {"a.html", "text/html"},
      {"a.ico", "image/vnd.microsoft.icon"},
      {"a.js", "text/javascript"},
      {"a.mjs", "text/javascript"},
      {"a.json", "application/json"},
      {"a.jsonld", "application/ld+json"},
      {"a.mp4", "video/mp4"},
      {"a.bin", "application/octet-stream"},
      {"a.rtf", "application/rtf"},
      {"a.svg", "image/svg+xml"},
      {"a.txt", "text/plain"},
      {"a.png", "text/html"},
      {"a.JS", "text/html"},
      {"a.SVG", "text/html"},
      {"js", "text/javascript"},
      {"dir.css/file", "text/html"},
      {"archive.tar.json", "application/json"},
      {"", "text/html"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(zs::content_type_by_path(path), type) << "path: " << path;
}

// Spaces, tabs, CR, LF and FF are skipped first. A known tag must then match, ignoring case, and
// be followed by a space or ">". "<html" at the end of the input, or "<htmlx>", fails.
TEST(content_type, html_signature_needs_a_known_tag_followed_by_space_or_close) {
  const std::pair<const char*, bool> cases[] = {
      {"<!doctype html>\n<html>", true},
      {"<!DOCTYPE HTML PUBLIC", true},
      {" \t\r\n\f<html>", true},
      {"<HtMl lang=en>", true},
      {"<p>text", true},
      {"<b>bold", true},
      {"<br>", true},
      {"<a href=x>", true},
      {"<!-- note -->", true},
      {"<body>", true},
      {"<bx>", false},
      {"<html", false},  // nothing after the tag
      {"<htmlx>", false},
      {"\v<html>", false},  // vertical tab is not skipped
      {"x<html>", false},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\">", false},
      {"export default 1", false},
  };
  for (const auto& [text, is_html] : cases) {
    auto type = sniff(text);
    EXPECT_EQ(type == std::optional<std::string_view>("text/html"), is_html) << "text: " << text;
  }
}

// A type is found only when its full signature prefix is present. Empty input, a cut-off signature
// and plain text without one all give nullopt rather than a guess.
TEST(content_type, binary_signatures) {
  using namespace std::string_literals;
  const std::pair<std::string, const char*> cases[] = {
      {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, "image/png"},
      {"\xFF\xD8\xFF\xE0"s, "image/jpeg"},
      {"GIF89a"s, "image/gif"},
      {"RIFF\x10\0\0\0WEBPVP8 "s, "image/webp"},
      {"RIFF\x10\0\0\0WAVEfmt "s, "audio/x-wav"},
      {"\0\0\0\x18"
       "ftypmp42"s,
       "video/mp4"},
      {"%PDF-1.7"s, "application/pdf"},
      {"PK\3\4\x14\0"s, "application/zip"},
      {"\x1F\x8B\x08\0"s, "application/gzip"},
      {"wOF2\0\1"s, "application/font-woff"},
      {"\0asm\1\0\0\0"s, "application/wasm"},
      {"\x7F"
       "ELF\2\1"s,
       "application/x-executable"},
      {"<?xml version=\"1.0\"?>"s, "text/xml"},
      {"#!/bin/sh\n"s, "text/x-shellscript"},
  };
  for (const auto& [bytes, type] : cases) EXPECT_EQ(sniff(bytes), std::optional<std::string_view>(type)) << type;
  EXPECT_EQ(sniff(""), std::nullopt);
  EXPECT_EQ(sniff("\x89PNG"), std::nullopt);  // cut short
  EXPECT_EQ(sniff("body { color: red }"), std::nullopt);
}

}  // namespace
