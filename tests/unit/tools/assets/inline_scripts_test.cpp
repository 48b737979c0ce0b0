/*
 * Checks the helper that hashes inline script text and the one that pulls every script element's
 * text out of an HTML page. The hash is compared as a whole quoted string. Script extraction is
 * driven by a table of pages, each paired with the exact list of texts it must yield. The table
 * walks the HTML tokenizer's corner cases.
 */
#include <gtest/gtest.h>

#include "tools/assets/inline_scripts.hpp"

namespace {

using zolvi::assets_gen::script_hash;
using zolvi::assets_gen::script_texts;
using texts = std::vector<std::string>;

// SHA-256 gives 32 bytes, and 32 bytes in base64 make 44 characters ending in one '=' pad. The
// expected value is those 44 characters, prefixed with the algorithm name and wrapped in single
// quotes.
TEST(page_scripts, script_hash_is_sha256_in_base64_with_padding) {
  EXPECT_EQ(script_hash(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  EXPECT_EQ(script_hash("alert('Hello, world.');"), "'sha256-qznLcsROx4GACP2dm0UCKCzCG+HiZ1guq6ZZDob/Tng='");
}

TEST(page_scripts, every_script_element_in_document_order) {
  // An element with src and no body still yields an empty text, so the list has one entry per
  // script element. Comments, text-only elements and attribute values hide script tags. A "<!--"
  // inside a script protects a nested "</script>" only while an inner "<script>" is open. Tag
  // names match in any case. An end tag may carry space before '>'. "<script/>" does not close the
  // element. CR and CRLF become LF, and an unclosed script runs to the end.
  const std::pair<const char*, texts> cases[] = {
      {"<!doctype html><html><head><script type=\"module\" crossorigin src=\"/a.js\"></script></head>"
       "<body><div id=\"app\"></div></body></html>",
       {""}},
      {"<html><head><script>var a = 1 < 2 && \"</div>\";</script></head><body>"
       "<SCRIPT src=x.js></SCRIPT><p><script>\n  b()\n</script></p></body></html>",
       {"var a = 1 < 2 && \"</div>\";", "", "\n  b()\n"}},
      {"<html><body><!-- <script>not()</script> --><p>no scripts</p></body></html>", {}},
      {"<html><body><template><script>t()</script></template></body></html>", {"t()"}},
      {"<html><body><script>\xE6\xAC\xA2()</script></body></html>", {"\xE6\xAC\xA2()"}},
      // markup that is text where it stands
      {"<title><script>no()</script></title><style>p{} <script>no()</script></style>"
       "<textarea></script><script>no()</textarea><script>yes()</script>",
       {"yes()"}},
      {"<script><!-- <script>x</script> --></script><script>after()</script>",
       {"<!-- <script>x</script> -->", "after()"}},
      {"<script><!-- x </script> y", {"<!-- x "}},
      {"<script data-x=\"a>b\" data-y='</script>'>c()</SCRIPT >", {"c()"}},
      {"<script/>inside()</script >", {"inside()"}},
      {"<script></scripts></script\n>", {"</scripts>"}},
      {"<script>a()\r\nb()\rc()</script>", {"a()\nb()\nc()"}},
      {"<p a=\"<script>\">x</p><script>unclosed()", {"unclosed()"}},
      {"<!DOCTYPE html><!--> <script>one()</script>", {"one()"}},
  };
  // Streaming the page into the failure message shows which row broke.
  for (const auto& [html, expected] : cases) EXPECT_EQ(script_texts(html), expected) << html;
}

}  // namespace
