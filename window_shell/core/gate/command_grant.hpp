// One grant of a command key: which windows and web views (by label pattern)
// and which pages (the program's own, or remote pages matching a URL pattern)
// may call it. Grants leave the authority as copies that travel with the call,
// so they must not refer back into it.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window_shell/core/glob/glob.hpp"
#include "window_shell/core/url/url.hpp"
#include "window_shell/core/urlpattern/url_pattern.hpp"

namespace zs {

// The pages a grant applies to: local (the program's own pages) when it holds
// no pattern, otherwise the remote pages its URL pattern admits. Copies share
// the compiled pattern and own their copy of its text.
struct call_origin {
  std::string pattern_text;
  std::shared_ptr<const url_pattern> pattern;

  static call_origin local() { return {}; }
  static call_origin remote(std::string text, url_pattern compiled) {
    return {std::move(text), std::make_shared<const url_pattern>(std::move(compiled))};
  }
  bool is_local() const { return pattern == nullptr; }
};

// Where one call comes from: the program's own pages, or a remote page with
// its full address.
struct page_origin {
  std::optional<url> remote_address;

  static page_origin local() { return {}; }
  static page_origin remote(url address) { return {std::move(address)}; }
  bool is_local() const { return !remote_address.has_value(); }
};

// Local matches only local; a remote pattern matches a remote address it
// admits. A test that cannot be carried out is no match.
bool origin_matches(const call_origin& grant, const page_origin& call);

// The window or web-view label patterns of a grant. A grant is copied into
// every call it admits and its patterns never change once compiled, so copies
// share one list.
class label_patterns {
 public:
  label_patterns() = default;
  label_patterns(std::vector<glob_pattern> patterns)  // NOLINT: a list converts
      : list_(std::make_shared<const std::vector<glob_pattern>>(std::move(patterns))) {}

  auto begin() const { return list().begin(); }
  auto end() const { return list().end(); }
  // This grant's copy holds no pattern any more; other copies keep theirs.
  void clear() { list_.reset(); }
  bool admits(std::string_view label) const;

 private:
  const std::vector<glob_pattern>& list() const { return list_ ? *list_ : none(); }
  static const std::vector<glob_pattern>& none();
  std::shared_ptr<const std::vector<glob_pattern>> list_;
};

struct command_grant {
  std::optional<std::uint64_t> scope_id;
  label_patterns window_patterns;
  label_patterns webview_patterns;
  zs::call_origin call_origin;

  // The origin must match, then either a web-view pattern admits the web
  // view's label or a window pattern the window's label.
  bool admits(std::string_view window_label, std::string_view webview_label, const page_origin& origin) const;
};

}  // namespace zs
