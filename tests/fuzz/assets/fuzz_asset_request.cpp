// Any address a web view could ask for: the protocol answers 200 with a file
// of the table or 500, never crashes, and a page it serves is valid UTF-8.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "context/assets/asset_table.hpp"
#include "window_shell/core/assets/asset_key.hpp"
#include "window_shell/core/assets/asset_protocol.hpp"
#include "window_shell/core/base/utf8.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static zolvi::asset_table table(zolvi::embedded_asset_data());
  const std::string input(reinterpret_cast<const char*>(data), size);
  zs::asset_serving_settings settings;
  settings.content_security_policy = input.substr(0, input.size() / 4);
  for (const char* origin : {"zolvi://localhost", "http://zolvi.localhost"}) {
    for (const std::string& url : {std::string(origin) + input, input}) {
      zs::asset_response r = zs::serve_asset(table, settings, origin, url, origin);
      check(r.status == 200);  // the table holds /index.html, the last candidate
      check(r.served_key.starts_with("/"));
      if (r.served_key.ends_with(".html"))
        check(zs::is_valid_utf8(std::string_view(reinterpret_cast<const char*>(r.body.data()), r.body.size())));
    }
  }
  (void)zs::make_asset_key(input);
  return 0;
}
