// Any byte string as a pattern constructor string, a remote page pattern, a
// regular expression and a glob pattern; whatever compiles is matched.
#include <cstdint>
#include <string>
#include <string_view>

#include "window_shell/core/glob/glob.hpp"
#include "window_shell/core/urlpattern/ecmascript_regexp.hpp"
#include "window_shell/core/urlpattern/url_pattern.hpp"

// Each input goes through four pattern readers, the regular expression translation and the glob
// compiler; nothing is checked beyond running to completion, so only a crash fails it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // Fixed addresses with different schemes, a port, a query and a fragment, so exec walks several
  // kinds of component.
  static const char* const addresses[] = {"https://a.zolvi.example/chat/1?x=1#top", "http://127.0.0.1:8080/",
                                          "data:text/plain,x", "file:///tmp/a"};
  // A pattern that failed to compile is skipped; one that compiled runs against each fixed address
  // and is then tested against the raw input as its own address.
  auto try_pattern = [&](const zs::result<zs::url_pattern>& p) {
    if (!p.ok()) return;
    for (const char* a : addresses) {
      zs::url_pattern_input in;
      in.text = a;
      (void)p->exec(in);
    }
    zs::url_pattern_input self;
    self.text = std::string(input);
    (void)p->test(self);
  };
  try_pattern(zs::parse_url_pattern(input));
  try_pattern(zs::parse_url_pattern(input, std::string_view("https://h.example/base/")));
  try_pattern(zs::parse_remote_page_pattern(input));
  // The same text as a pathname alone, built from an init record rather than a constructor string.
  zs::url_pattern_init init;
  init.pathname = std::string(input);
  try_pattern(zs::parse_url_pattern(init));
  (void)zs::urlpattern_detail::ecmascript_to_pcre2(input);
  if (auto g = zs::compile_glob_pattern(input); g.ok()) {
    (void)g->matches(input);
    (void)g->matches("https://a.example/");
  }
  return 0;
}
