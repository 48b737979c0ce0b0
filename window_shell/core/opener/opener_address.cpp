/*
 * Checks an address a page wants the system to open. It returns the URL parser's serialised form,
 * or a refusal that says which rule the address broke.
 */
#include "window_shell/core/opener/opener_address.hpp"

#include "window_shell/core/base/ascii.hpp"
#include "window_shell/core/url/percent_encoding.hpp"
#include "window_shell/core/url/url.hpp"

namespace zs {
namespace {

// C0, DEL and C1 (U+0080 to U+009F are 0xC2 0x80 to 0xC2 0x9F in UTF-8).
bool holds_control_character(std::string_view text) {
  // Works on bytes: a C1 character is spotted by its UTF-8 lead byte 0xC2, so no decoding is
  // needed.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) return true;
    if (c == 0xc2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9f) return true;
    }
  }
  return false;
}

// A field name as a mail program reads it: percent-decoded, without the
// blanks around it, letters in any case.
bool names_an_attachment(std::string_view field) {
  // A field with no '=' is all name. Example: `%20Attach%20=x` decodes to ` Attach `, trims to
  // `Attach` and lowers to `attach`, so it counts.
  const auto name = field.substr(0, field.find('='));
  std::string decoded = url_detail::percent_decode(name);
  auto first = decoded.find_first_not_of(" \t");
  auto last = decoded.find_last_not_of(" \t");
  decoded = first == std::string::npos ? std::string() : decoded.substr(first, last - first + 1);
  for (auto& c : decoded) c = ascii::to_lower(c);
  return decoded == "attach" || decoded == "attachment";
}

}  // namespace

result<std::string, opener_address_refusal> read_opener_address(std::string_view text) {
  using refusal = opener_address_refusal;
  if (holds_control_character(text))
    return refusal{refusal::kind::control_character, "the address holds a control character"};
  auto parsed = parse_url(text);
  if (!parsed.ok())
    return refusal{refusal::kind::not_an_address, "the address does not parse: " + parsed.failure().text};
  if (parsed->scheme == "mailto" && parsed->query) {
    std::string_view query = *parsed->query;
    // Fields are split on '&'. An empty field, as from `&&`, has an empty name and passes. The
    // last field has no '&' after it, so find gives npos and substr takes the rest.
    while (!query.empty()) {
      const auto amp = query.find('&');
      if (names_an_attachment(query.substr(0, amp)))
        return refusal{refusal::kind::attachment, "a mailto address may not name an attachment"};
      if (amp == std::string_view::npos) break;
      query.remove_prefix(amp + 1);
    }
  }
  return parsed->href();
}

}  // namespace zs
