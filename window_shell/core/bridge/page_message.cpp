#include "window_shell/core/bridge/page_message.hpp"

#include <utility>
#include <vector>

#include "window_shell/core/base/ascii.hpp"
#include "window_shell/core/base/utf8.hpp"

namespace zs {
namespace {

// The code unit of the escape "\uXXXX" at i, when there is one.
std::optional<unsigned> escape_at(std::string_view text, std::size_t i) {
  if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return std::nullopt;
  unsigned unit = 0;
  for (std::size_t k = i + 2; k < i + 6; ++k) {
    const int d = ascii::hex_value(text[k]);
    if (d < 0) return std::nullopt;
    unit = unit * 16 + unsigned(d);
  }
  return unit;
}

// The text with every escape of a lone surrogate written as U+FFFD; nullopt
// when it has none (the text is wrong in some other way).
std::optional<std::string> with_lone_surrogates_replaced(std::string_view text) {
  std::string out;
  bool changed = false;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    auto unit = escape_at(text, i);
    if (!unit) {
      // Any other escape: copied whole, so "\\" never starts a new one.
      out += text[i];
      out += text[i + 1];
      ++i;
      continue;
    }
    if (*unit >= 0xD800 && *unit <= 0xDBFF) {
      auto next = escape_at(text, i + 6);
      if (next && *next >= 0xDC00 && *next <= 0xDFFF) {
        out.append(text.substr(i, 12));
        i += 11;
        continue;
      }
    }
    if (*unit >= 0xD800 && *unit <= 0xDFFF) {
      out += "\\uFFFD";
      changed = true;
    } else {
      out.append(text.substr(i, 6));
    }
    i += 5;
  }
  if (!changed) return std::nullopt;
  return out;
}

// The text with each ill-formed UTF-8 sequence written as U+FFFD. A lone
// surrogate that reached the text as it is comes as its three-byte form
// (ED A0..BF 80..BF): one U+FFFD, as the page had one code unit there.
std::optional<std::string> with_ill_formed_utf8_replaced(std::string_view text) {
  if (is_valid_utf8(text)) return std::nullopt;
  return utf8_lossy(text, surrogate_bytes::replaced_as_one);
}

}  // namespace

bool nests_deeper_than(const nlohmann::json& value, std::size_t limit) {
  std::vector<std::pair<const nlohmann::json*, std::size_t>> open;
  open.emplace_back(&value, 0);
  while (!open.empty()) {
    auto [node, depth] = open.back();
    open.pop_back();
    if (!node->is_structured()) continue;
    if (depth + 1 > limit) return true;
    for (const auto& child : *node)
      if (child.is_structured()) open.emplace_back(&child, depth + 1);
  }
  return false;
}

result<nlohmann::json> read_page_json(std::string_view text) {
  auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (!parsed.is_discarded()) return parsed;
  // Only a text that fails is looked at again: the common one is read once.
  std::string repaired(text);
  bool changed = false;
  if (auto escapes = with_lone_surrogates_replaced(repaired)) {
    repaired = std::move(*escapes);
    changed = true;
  }
  if (auto bytes = with_ill_formed_utf8_replaced(repaired)) {
    repaired = std::move(*bytes);
    changed = true;
  }
  if (changed) {
    parsed = nlohmann::json::parse(repaired, nullptr, false);
    if (!parsed.is_discarded()) return parsed;
  }
  return error{"the message is not JSON text"};
}

std::string malformed_page_call(std::string_view why) { return "malformed page call: " + std::string(why); }

page_credentials::page_credentials(std::string page_call_key, std::string webview_label, std::FILE* sink)
    : key_(std::move(page_call_key)), label_(std::move(webview_label)), sink_(sink) {}

page_credentials::~page_credentials() { sum_up(); }

page_credentials::verdict page_credentials::admit(std::string_view text, std::string_view& body) {
  if (text.size() < key_size + load_token_size) {
    refuse("the page-call key is not this run's");
    return verdict::refused;
  }
  // In time independent of where the texts differ, so a page cannot learn
  // the key a character at a time.
  unsigned char diff = key_.size() == key_size ? 0 : 1;
  for (std::size_t i = 0; i < key_size && i < key_.size(); ++i) diff |= static_cast<unsigned char>(text[i] ^ key_[i]);
  if (diff != 0) {
    refuse("the page-call key is not this run's");
    return verdict::refused;
  }
  if (shell_page_) return verdict::refused;
  const std::string_view token = text.substr(key_size, load_token_size);
  body = text.substr(key_size + load_token_size);
  if (body.empty()) {
    if (opened_this_load_) {
      refuse("the page of this load has opened its channel already");
      return verdict::refused;
    }
    opened_this_load_ = true;
    load_token_ = std::string(token);
    return verdict::opened;
  }
  if (!load_token_ || token != *load_token_) {
    refuse("the call is not from the web view's current page");
    return verdict::refused;
  }
  return verdict::call;
}

void page_credentials::refuse_other(std::string_view why) { refuse(why); }

void page_credentials::page_changed() {
  sum_up();
  load_token_.reset();
  opened_this_load_ = false;
  shell_page_ = false;
}

void page_credentials::shell_page_shown() {
  load_token_.reset();
  opened_this_load_ = true;
  shell_page_ = true;
}

void page_credentials::end() {
  sum_up();
  load_token_.reset();
  opened_this_load_ = true;  // nothing opens a web view that has ended
}

void page_credentials::refuse(std::string_view why) {
  if (refused_++ > 0) return;
  std::fprintf(sink_, "page call refused in web view %s: %.*s (further refusals of this page are counted)\n",
               label_.c_str(), int(why.size()), why.data());
  std::fflush(sink_);
}

void page_credentials::sum_up() {
  if (refused_ > 1) {
    std::fprintf(sink_, "page calls refused in web view %s: %zu more after the first\n", label_.c_str(), refused_ - 1);
    std::fflush(sink_);
  }
  refused_ = 0;
}

}  // namespace zs
