// Canonicalization of one component's text through the URL parser: the
// encoding callbacks of pattern compilation and of init processing.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "window_shell/core/base/result.hpp"

namespace zs::urlpattern_detail {

result<std::string> canonicalize_protocol(std::string_view value);
result<std::string> canonicalize_username(std::string_view value);
result<std::string> canonicalize_password(std::string_view value);
result<std::string> canonicalize_hostname(std::string_view value);
result<std::string> canonicalize_ipv6_hostname(std::string_view value);
result<std::string> canonicalize_port(std::string_view value, std::optional<std::string_view> protocol = std::nullopt);
result<std::string> canonicalize_pathname(std::string_view value);
result<std::string> canonicalize_opaque_pathname(std::string_view value);
result<std::string> canonicalize_search(std::string_view value);
result<std::string> canonicalize_hash(std::string_view value);

}  // namespace zs::urlpattern_detail
