// Any byte string, parsed alone and against a base; what parses must
// serialize to an address that parses back to itself.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "window_shell/core/url/url.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  static const zs::url base = *zs::parse_url("https://user:pw@h.example:8443/a/b/c?q#f");
  for (const zs::url* b : {static_cast<const zs::url*>(nullptr), &base}) {
    auto u = zs::parse_url(input, b);
    if (!u.ok()) continue;
    std::string href = u->href();
    auto again = zs::parse_url(href);
    if (!again.ok() || again->href() != href) std::abort();
    (void)u->origin();
  }
  return 0;
}
