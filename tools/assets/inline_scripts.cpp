#include "tools/assets/inline_scripts.hpp"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <memory>

#include "window_shell/core/base/ascii.hpp"

namespace zolvi::assets_gen {

std::string script_hash(std::string_view bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  unsigned char base64[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
  int n = EVP_EncodeBlock(base64, digest, SHA256_DIGEST_LENGTH);
  return "'sha256-" + std::string(reinterpret_cast<const char*>(base64), static_cast<std::size_t>(n)) + "'";
}

namespace {

// Finds the script elements the way a browser's tokenizer does, so that a
// "</div>" or "<!-- <script>" inside a script, or a "<script>" inside a
// comment, a style sheet or a title, is read as the browser reads it.
class html_scanner {
 public:
  explicit html_scanner(std::string text) : t_(std::move(text)) {}

  std::vector<std::string> scripts() {
    std::vector<std::string> found;
    std::size_t i = 0;
    while ((i = t_.find('<', i)) != std::string::npos) {
      if (at(i + 1, "!--")) {
        i = comment_end(i + 4);
      } else if (i + 1 < t_.size() && (t_[i + 1] == '!' || t_[i + 1] == '?')) {
        i = skip_past(i + 2, '>');
      } else if (i + 1 < t_.size() && t_[i + 1] == '/') {
        i = (i + 2 < t_.size() && alpha(t_[i + 2])) ? tag_end(i + 2) : skip_past(i + 2, '>');
      } else if (i + 1 < t_.size() && alpha(t_[i + 1])) {
        std::size_t name_end = i + 1;
        while (name_end < t_.size() && !terminator(t_[name_end])) ++name_end;
        std::string name = lower(t_.substr(i + 1, name_end - i - 1));
        i = tag_end(i + 1);
        if (name == "script") {
          std::size_t close = script_end(i);
          found.push_back(t_.substr(i, close - i));
          i = close;
        } else if (name == "plaintext") {
          break;
        } else if (raw_text(name)) {
          i = raw_text_end(i, name);
        }
      } else {
        ++i;
      }
    }
    return found;
  }

 private:
  std::string t_;

  static bool alpha(char c) { return zs::ascii::is_alpha(c); }
  static bool space(char c) { return c == '\t' || c == '\n' || c == '\f' || c == ' '; }
  static bool terminator(char c) { return space(c) || c == '/' || c == '>'; }
  static std::string lower(std::string s) {
    for (char& c : s) c = zs::ascii::to_lower(c);
    return s;
  }
  static bool raw_text(const std::string& name) {
    for (const char* n : {"style", "xmp", "iframe", "noembed", "noframes", "noscript", "textarea", "title"})
      if (name == n) return true;
    return false;
  }

  bool at(std::size_t i, std::string_view s) const { return t_.compare(i, s.size(), s) == 0; }

  // "name" at i in any letter case, followed by a character that ends a tag name.
  bool name_at(std::size_t i, std::string_view name) const {
    if (i + name.size() >= t_.size()) return false;
    return lower(t_.substr(i, name.size())) == name && terminator(t_[i + name.size()]);
  }

  std::size_t skip_past(std::size_t i, char c) const {
    std::size_t at = t_.find(c, i);
    return at == std::string::npos ? t_.size() : at + 1;
  }

  std::size_t comment_end(std::size_t i) const {
    if (at(i, ">")) return i + 1;
    if (at(i, "->")) return i + 2;
    for (; i < t_.size(); ++i) {
      if (at(i, "-->")) return i + 3;
      if (at(i, "--!>")) return i + 4;
    }
    return t_.size();
  }

  // From a tag's name to just past its ">", stepping over quoted attribute values.
  std::size_t tag_end(std::size_t i) const {
    while (i < t_.size() && !terminator(t_[i])) ++i;
    while (i < t_.size()) {
      char c = t_[i];
      if (c == '>') return i + 1;
      if (space(c) || c == '/') {
        ++i;
        continue;
      }
      ++i;  // an attribute name may start with any other character, "=" included
      while (i < t_.size() && !terminator(t_[i]) && t_[i] != '=') ++i;
      while (i < t_.size() && space(t_[i])) ++i;
      if (i < t_.size() && t_[i] == '=') {
        ++i;
        while (i < t_.size() && space(t_[i])) ++i;
        if (i < t_.size() && (t_[i] == '"' || t_[i] == '\'')) {
          std::size_t close = t_.find(t_[i], i + 1);
          i = close == std::string::npos ? t_.size() : close + 1;
        } else {
          while (i < t_.size() && !space(t_[i]) && t_[i] != '>') ++i;
        }
      }
    }
    return t_.size();
  }

  std::size_t raw_text_end(std::size_t i, const std::string& name) const {
    for (; (i = t_.find("</", i)) != std::string::npos; ++i) {
      if (name_at(i + 2, name)) return i;
    }
    return t_.size();
  }

  // Where a script's text ends: the "</script" that the tokenizer's script
  // data states accept, which is not one inside "<!-- <script> ... -->".
  std::size_t script_end(std::size_t i) const {
    enum { data, escaped, double_escaped } state = data;
    int dashes = 0;
    while (i < t_.size()) {
      char c = t_[i];
      if (state != data) {
        if (c == '-') {
          ++dashes;
          ++i;
          continue;
        }
        if (c == '>' && dashes >= 2) {
          state = data;
          dashes = 0;
          ++i;
          continue;
        }
        dashes = 0;
      }
      if (c != '<') {
        ++i;
        continue;
      }
      if (state != double_escaped && at(i + 1, "/") && name_at(i + 2, "script")) return i;
      if (state == data && at(i + 1, "!--")) {
        state = escaped;
        dashes = 2;
        i += 4;
      } else if (state == escaped && name_at(i + 1, "script")) {
        state = double_escaped;
        i += 7;
      } else if (state == double_escaped && at(i + 1, "/") && name_at(i + 2, "script")) {
        state = escaped;
        i += 8;
      } else {
        ++i;
      }
    }
    return t_.size();
  }
};

// Line breaks as the browser's input stream has them: CR LF and CR become LF.
std::string normalise_newlines(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  for (std::size_t i = 0; i < html.size(); ++i) {
    if (html[i] == '\r') {
      out += '\n';
      if (i + 1 < html.size() && html[i + 1] == '\n') ++i;
    } else {
      out += html[i];
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> script_texts(std::string_view html) {
  return html_scanner(normalise_newlines(html)).scripts();
}

}  // namespace zolvi::assets_gen
