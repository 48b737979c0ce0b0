/*
 * Computes, for the asset generator, the content-security-policy hash of a script's bytes, the
 * text of each script element in an HTML page, and a brotli stream of a file's bytes. script_texts
 * parses the page with libxml2's HTML parser and hands its top nodes to collect_scripts, which
 * walks the tree depth first.
 */
#include "tools/assets/page_scripts.hpp"

#include <brotli/encode.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <memory>

namespace zolvi::assets_gen {

std::string script_hash(std::string_view bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  // Base64 turns each 3 bytes into 4 characters with padding: 32 digest bytes give 4 * 11 = 44
  // characters, plus one for the terminator EVP_EncodeBlock writes.
  unsigned char base64[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
  // n counts the characters without the terminator, so the string below holds exactly the 44
  // Base64 characters.
  int n = EVP_EncodeBlock(base64, digest, SHA256_DIGEST_LENGTH);
  return "'sha256-" + std::string(reinterpret_cast<const char*>(base64), static_cast<std::size_t>(n)) + "'";
}

namespace {

void collect_scripts(xmlNode* node, std::vector<std::string>& texts) {
  for (; node; node = node->next) {
    // xmlStrcasecmp compares without case, so SCRIPT and Script elements are collected too.
    if (node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, BAD_CAST "script") == 0) {
      std::string text;
      for (xmlNode* child = node->children; child; child = child->next) {
        // Only text and CDATA children are joined; any other child node adds nothing to the text.
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content) {
          text += reinterpret_cast<const char*>(child->content);
        }
      }
      texts.push_back(std::move(text));
      continue;  // a script element's content is text, never more elements
    }
    collect_scripts(node->children, texts);
  }
}

}  // namespace

zs::result<std::vector<std::string>> script_texts(std::string_view html) {
  struct doc_deleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
  };
  std::unique_ptr<xmlDoc, doc_deleter> doc(
      htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                     HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
  if (!doc) return zs::error{"the HTML page does not parse"};
  std::vector<std::string> texts;
  collect_scripts(doc->children, texts);
  return texts;
}

zs::result<std::vector<std::uint8_t>> compress(std::span<const std::uint8_t> bytes) {
  // size goes in as the room available and comes back as the count written, which the resize below
  // trims to; the 1024 spare bytes lie past BrotliEncoderMaxCompressedSize.
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(bytes.size()) + 1024);
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_DEFAULT_MODE, bytes.size(),
                             bytes.data(), &size, out.data())) {
    return zs::error{"brotli compression failed"};
  }
  out.resize(size);
  return out;
}

}  // namespace zolvi::assets_gen
