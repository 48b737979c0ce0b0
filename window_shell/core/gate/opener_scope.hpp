// The opener's scope in the form the opener checks it: each entry's "url"
// compiled once as a glob pattern (the label-pattern rules, so "*" also
// matches "/"). An address is opened only when no refused entry and some
// allowed entry admits the call.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "window_shell/core/base/result.hpp"
#include "window_shell/core/gate/resolved_scope.hpp"
#include "window_shell/core/glob/glob.hpp"

namespace zs {

class opener_scope {
 public:
  // Ok, or the error text "Not allowed to open url " + the address as given.
  result<std::monostate> check_open_url(std::string_view address, std::optional<std::string_view> program) const;

 private:
  friend result<opener_scope> compile_opener_scope(const resolved_scope& scope);
  std::vector<glob_pattern> allowed_urls_;
  std::vector<glob_pattern> refused_urls_;
};

// Entries without a "url" text (path entries) take no part in address
// checks. A "url" that does not compile as a glob pattern is a failure.
result<opener_scope> compile_opener_scope(const resolved_scope& scope);

}  // namespace zs
