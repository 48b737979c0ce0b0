// Any text a page could send as window options: the readers must answer with
// a record or an error, never crash, and a record must read back unchanged
// from its own JSON form.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "context/window_settings/window_settings.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)zolvi::parse_hex_color(text);

  auto value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return 0;

  auto settings = zolvi::read_window_settings(value);
  if (settings.ok()) {
    auto again = zolvi::read_window_settings(zolvi::window_settings_to_json(settings.value()));
    check(again.ok());
    check(again.value() == settings.value());
    for (auto origin : {"zolvi://localhost", "http://zolvi.localhost"})
      (void)zolvi::resolve_page_address(settings->url, origin);
  } else {
    check(!settings.failure().text.empty());
  }

  (void)zolvi::read_color(value);
  (void)zolvi::read_window_effects(value);
  if (auto address = zolvi::read_page_address(value); address.ok())
    (void)zolvi::resolve_page_address(address.value(), "zolvi://localhost");
  return 0;
}
