// What a page's request for a new window (window.open, a link or a form aimed
// at a new window) becomes. A browser opens every such window; the
// launcher's windows show the program's own pages and those the remote-page
// patterns admit, so a request for any other web, mail or phone address goes
// where a click on such a link goes (the system's default program), and one
// for anything else goes nowhere.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "window_shell/core/gate/access_authority.hpp"
#include "window_shell/core/gate/local_origin.hpp"
#include "window_shell/core/url/url.hpp"
#include "window_shell/core/urlpattern/url_pattern.hpp"

namespace zs {

// The pages a window of the application may be opened on by a page.
class window_page_rules {
 public:
  window_page_rules(own_origin own, std::vector<std::shared_ptr<const url_pattern>> remote_patterns);
  // The remote patterns of the access list's grants, each once.
  static window_page_rules from_access(const access_authority& access, own_origin own);

  // The program's own origin, or an address a remote-page pattern admits.
  bool admits(const url& address) const;

 private:
  own_origin own_;
  std::vector<std::shared_ptr<const url_pattern>> remote_patterns_;
};

enum class new_window_answer {
  // A window of the application, related to the page that asked (its
  // window.opener); the web engine loads the address into it.
  related_window,
  // The system's default program for the address, asked for as the opener
  // page would ask the opener plug-in (its grants and scope decide).
  default_handler,
  // Nothing opens; `refusal` is the line for the opener's console.
  refused,
};

struct new_window_decision {
  new_window_answer answer = new_window_answer::refused;
  std::string address;  // serialised; "about:blank" for a window asked for with no address
  std::string refusal;
};

// `requested` is the address as the engine gives it (already resolved against
// the opener's; empty for window.open() with none); `opener_address` is the
// address of the page that asks. An empty window takes its opener's origin,
// so it opens only for a page the rules admit.
new_window_decision decide_new_window(std::string_view requested, std::string_view opener_address,
                                      const window_page_rules& rules);

// An address as a console line quotes it: at most 256 bytes (whole code
// points), then "…".
std::string console_address(std::string_view address);

}  // namespace zs
