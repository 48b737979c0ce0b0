// Host parsing of the URL Standard: domains (through UTS #46), IPv4, IPv6
// and opaque hosts.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "window_shell/core/base/result.hpp"
#include "window_shell/core/url/url.hpp"

namespace zs::url_detail {

struct parsed_host {
  host_kind kind = host_kind::none;
  std::string serialized;
};

// `is_opaque` is true for hosts of non-special schemes.
result<parsed_host> parse_host(std::string_view input, bool is_opaque);

// UTS #46 ToASCII with the URL Standard's options; failure reason
// "domain-to-ASCII" or "domain-invalid-code-point".
result<std::string> domain_to_ascii(std::string_view domain, bool be_strict);

bool ends_in_a_number(std::string_view input);
result<std::uint32_t> parse_ipv4(std::string_view input);
std::string serialize_ipv4(std::uint32_t address);
result<std::array<std::uint16_t, 8>> parse_ipv6(std::string_view input);
std::string serialize_ipv6(const std::array<std::uint16_t, 8>& address);

bool is_forbidden_host_code_point(unsigned char c);
bool is_forbidden_domain_code_point(unsigned char c);

}  // namespace zs::url_detail
