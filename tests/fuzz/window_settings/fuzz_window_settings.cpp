// Any text a page could send as window options: the readers must answer with
// a record or an error, never crash, a record must read back unchanged from
// its own JSON form, and its sizes and positions must lie within their limits.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "window_shell/core/window_settings/window_limits.hpp"
#include "window_shell/core/window_settings/window_settings.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void check_size(const std::optional<double>& value) { check(!value || zs::window_limits::is_size(*value)); }
void check_position(const std::optional<double>& value) { check(!value || zs::window_limits::is_position(*value)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)zs::parse_hex_color(text);

  auto value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return 0;

  auto settings = zs::read_window_settings(value, "untitled");
  if (settings.ok()) {
    auto again = zs::read_window_settings(zs::window_settings_to_json(settings.value()), "untitled");
    check(again.ok());
    check(again.value() == settings.value());
    const auto& s = settings.value();
    for (const auto& side : {std::optional<double>(s.width), std::optional<double>(s.height), s.min_width, s.min_height,
                             s.max_width, s.max_height})
      check_size(side);
    check_position(s.x);
    check_position(s.y);
    for (auto origin : {"zolvi://localhost", "http://zolvi.localhost"})
      (void)zs::resolve_page_address(settings->url, origin);
  } else {
    check(!settings.failure().text.empty());
  }

  (void)zs::read_color(value);
  (void)zs::read_window_effects(value);
  if (auto address = zs::read_page_address(value); address.ok())
    (void)zs::resolve_page_address(address.value(), "zolvi://localhost");
  return 0;
}
