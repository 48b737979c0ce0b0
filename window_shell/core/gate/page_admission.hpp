// Which pages get what a browser gives its pages (permission questions,
// downloads): the program's own pages and the remote pages a remote page
// pattern admits. Every other page's requests are refused without a question.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window_shell/core/gate/local_origin.hpp"
#include "window_shell/core/urlpattern/url_pattern.hpp"

namespace zs {

class page_admission {
 public:
  // own_origin: the address the backend serves the program's pages from.
  // A pattern that does not compile admits nothing (the context has refused
  // such patterns already).
  page_admission(std::string_view own_origin, const std::vector<std::string>& remote_page_patterns);

  bool admits(std::string_view page_address) const;
  // The origin an answer about the page is kept under: the own origin's text
  // for the program's pages, else the address's origin; nothing for an
  // address with an opaque origin or none that parses.
  std::optional<std::string> origin_of(std::string_view page_address) const;
  // A blob: address carries the origin of the page that made it; that page
  // must be admitted too. Every other address is judged by its page alone.
  bool admits_source(std::string_view source_address) const;

 private:
  bool is_own(const url& page) const;
  std::string own_text_;
  std::optional<own_origin> own_;
  std::vector<url_pattern> patterns_;
};

}  // namespace zs
