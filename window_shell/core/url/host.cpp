#include "window_shell/core/url/host.hpp"

#include <unicode/uidna.h>

#include "window_shell/core/base/ascii.hpp"
#include "window_shell/core/base/utf8.hpp"
#include "window_shell/core/url/percent_encoding.hpp"

namespace zs::url_detail {
namespace {

// The URL Standard's UTS #46 options ("domain parser ToASCII" with beStrict
// false, 3.3 IDNA): no hyphen checks, bidi and joiner checks on,
// non-transitional, no STD3 rules, no DNS length check.
const UIDNA* url_idna() {
  static const UIDNA* idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    const UIDNA* made = uidna_openUTS46(
        UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE,
        &status);
    return U_SUCCESS(status) ? made : nullptr;
  }();
  return idna;
}

// An ASCII domain is only lower-cased; everything else goes through UTS #46.
bool needs_idna(std::string_view domain) {
  for (char c : domain)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

}  // namespace

// URL Standard, 3.2 Host miscellaneous, "forbidden host code point":
// https://url.spec.whatwg.org/#forbidden-host-code-point
bool is_forbidden_host_code_point(unsigned char c) {
  switch (c) {
    case 0x00:
    case 0x09:
    case 0x0A:
    case 0x0D:
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

// URL Standard, 3.2 Host miscellaneous, "forbidden domain code point":
// https://url.spec.whatwg.org/#forbidden-domain-code-point
bool is_forbidden_domain_code_point(unsigned char c) {
  return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

// URL Standard, 3.3 IDNA, "domain parser": https://url.spec.whatwg.org/#concept-domain-to-ascii
result<std::string> domain_to_ascii(std::string_view domain, bool be_strict) {
  std::string out;
  if (!needs_idna(domain)) {
    // 5.
    out.assign(domain);
    for (char& c : out) c = ascii::to_lower(c);
  } else {
    // 6.1. "domain parser ToASCII"
    const UIDNA* idna = url_idna();
    if (!idna) return error{"domain-to-ASCII"};
    out.resize(domain.size() * 4 + 64);
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), out.data(),
                                       static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(n);
      status = U_ZERO_ERROR;
      info = UIDNA_INFO_INITIALIZER;
      n = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()), out.data(),
                                 static_cast<int32_t>(out.size()), &info, &status);
    }
    // 6.2.
    if (U_FAILURE(status)) return error{"domain-to-ASCII"};
    out.resize(n);
    std::uint32_t ignored = UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
    if (!be_strict) ignored |= UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;
    if (info.errors & ~ignored) return error{"domain-to-ASCII"};
  }
  // 7.-8.
  if (!be_strict) {
    if (out.empty()) return error{"domain-to-ASCII"};
    for (char c : out)
      if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) return error{"domain-invalid-code-point"};
  }
  // 9.
  return out;
}

// URL Standard, 3.5 Host parsing, "host parser": https://url.spec.whatwg.org/#concept-host-parser
// The host comes back serialized ("host serializer", 3.6 Host serializing).
result<parsed_host> parse_host(std::string_view input, bool is_opaque) {
  // 1.
  if (!input.empty() && input.front() == '[') {
    // 1.1.
    if (input.back() != ']' || input.size() < 2) return error{"IPv6-unclosed"};
    // 1.2.
    ZS_TRY(v6, parse_ipv6(input.substr(1, input.size() - 2)));
    return parsed_host{host_kind::ipv6, "[" + serialize_ipv6(*v6) + "]"};
  }
  // 2. The "opaque-host parser", steps 1. and 4.: https://url.spec.whatwg.org/#concept-opaque-host-parser
  if (is_opaque) {
    for (char c : input)
      if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) return error{"host-invalid-code-point"};
    return parsed_host{input.empty() ? host_kind::empty : host_kind::opaque,
                       percent_encode(input, encode_set::c0_control)};
  }
  // 5.
  std::string domain = utf8_lossy(percent_decode(input));
  // 6.-7.
  ZS_TRY(ascii, domain_to_ascii(domain, false));
  // 8.
  if (ends_in_a_number(*ascii)) {
    // 8.2.
    ZS_TRY(v4, parse_ipv4(*ascii));
    return parsed_host{host_kind::ipv4, serialize_ipv4(*v4)};
  }
  // 9.
  return parsed_host{host_kind::domain, std::move(*ascii)};
}

}  // namespace zs::url_detail
