#include "window_shell/core/page_windows/popup_window.hpp"

#include <algorithm>
#include <cmath>

#include "window_shell/core/base/utf8.hpp"
#include "window_shell/core/window_settings/window_limits.hpp"

namespace zs {
namespace {

double held(double value, double fallback, double low, double high) {
  if (!std::isfinite(value)) value = fallback;
  if (!std::isfinite(value)) value = low;
  return std::clamp(value, low, high);
}

bool is_space(char32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0d) || c == 0x85 || c == 0xa0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

// Code points that would make the title a line of its own or a mark the
// title bar draws as a box.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7f && c < 0xa0); }

}  // namespace

std::string popup_label(std::size_t number) { return "popup-" + std::to_string(number); }

popup_frame fit_popup_frame(const popup_frame& asked, const popup_frame& fallback) {
  using namespace window_limits;
  return {held(asked.x, fallback.x, -max_position, max_position),
          held(asked.y, fallback.y, -max_position, max_position),
          held(asked.width, fallback.width, min_popup_side, max_size),
          held(asked.height, fallback.height, min_popup_side, max_size)};
}

std::string popup_title(std::string_view page_title, std::string_view address) {
  // Read only as far as the title can go: a page's title may be megabytes.
  std::u32string points;
  for (std::size_t at = 0; at < page_title.size() && points.size() < max_popup_title;) {
    const char32_t c = next_code_point(page_title, &at);
    if (points.empty() && is_space(c)) continue;
    points.push_back(is_control(c) ? U' ' : c);
  }
  while (!points.empty() && is_space(points.back())) points.pop_back();
  std::string title;
  for (char32_t c : points) append_utf8(title, c);
  if (!title.empty()) return title;
  std::size_t taken = 0;
  for (std::size_t at = 0; at < address.size() && taken < max_popup_title; ++taken) {
    const char32_t c = next_code_point(address, &at);
    append_utf8(title, is_control(c) ? U' ' : c);
  }
  return title;
}

}  // namespace zs
