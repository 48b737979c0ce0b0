// The standard's basic URL parser with its state override, for callers that
// canonicalize one component against a prepared URL (URL patterns do).
#pragma once
#include <optional>
#include <string_view>

#include "window_shell/core/base/result.hpp"
#include "window_shell/core/url/url.hpp"

namespace zs::url_detail {

enum class parser_state {
  scheme_start,
  scheme,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  host,
  hostname,
  port,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
};

// Without an override, parses `input` into a fresh URL (`target` ignored).
// With one, modifies `*target` and returns it; the success value is then the
// modified URL. Failures carry the validation error name.
result<url> basic_url_parse(std::string_view input, const url* base, const url* target = nullptr,
                            std::optional<parser_state> state_override = std::nullopt);

}  // namespace zs::url_detail
