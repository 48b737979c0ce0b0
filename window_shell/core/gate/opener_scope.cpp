/*
 * Compiles a resolved opener scope into allowed and refused glob pattern lists, and checks
 * addresses against them. compile_urls skips entries that are not objects or lack a string "url".
 * A url that fails to compile fails the whole scope. check_open_url refuses on any refused match
 * or on no allowed match.
 */
#include "window_shell/core/gate/opener_scope.hpp"

#include <algorithm>

namespace zs {

namespace {

result<std::vector<glob_pattern>> compile_urls(const std::vector<nlohmann::json>& entries) {
  std::vector<glob_pattern> out;
  for (const auto& entry : entries) {
    if (!entry.is_object()) continue;
    auto url = entry.find("url");
    if (url == entry.end() || !url->is_string()) continue;
    ZS_TRY(compiled, compile_glob_pattern(url->get_ref<const std::string&>()));
    out.push_back(std::move(compiled.value()));
  }
  return out;
}

}  // namespace

result<opener_scope> compile_opener_scope(const resolved_scope& scope) {
  ZS_TRY(allowed, compile_urls(scope.allowed_entries));
  ZS_TRY(refused, compile_urls(scope.refused_entries));
  opener_scope out;
  out.allowed_urls_ = std::move(allowed.value());
  out.refused_urls_ = std::move(refused.value());
  return out;
}

result<std::monostate> opener_scope::check_open_url(std::string_view address,
                                                    std::optional<std::string_view> program) const {
  // None of the entries names a program, so an entry admits a call only when
  // the call names none either.
  auto admits = [&](const glob_pattern& p) { return !program && p.matches(address); };
  bool refused = std::any_of(refused_urls_.begin(), refused_urls_.end(), admits);
  bool allowed = std::any_of(allowed_urls_.begin(), allowed_urls_.end(), admits);
  if (refused || !allowed) return error{"Not allowed to open url " + std::string(address)};
  return std::monostate{};
}

}  // namespace zs
