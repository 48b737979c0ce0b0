/*
 * Makes the empty builder with no-op defaults and gives the setters that fill it, and draws the
 * run's page-call key as Z85 text. append_plugin keeps names unique within builder.plugins, the
 * newer plug-in replacing the older one at the end of the list.
 */
#include "window_shell/core/app/app_builder.hpp"

#include <algorithm>
#include <cstdio>

#include "window_shell/core/app/texts.hpp"

namespace zs {

std::string z85_encode(const unsigned char* bytes, std::size_t count) {
  static constexpr char digits[] =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
  std::string text;
  text.reserve(count / 4 * 5);
  // Bytes past the last whole group of 4 are dropped; the 16 key bytes make exactly 4 groups, so
  // 20 characters.
  for (std::size_t i = 0; i + 4 <= count; i += 4) {
    std::uint32_t value = (std::uint32_t(bytes[i]) << 24) | (std::uint32_t(bytes[i + 1]) << 16) |
                          (std::uint32_t(bytes[i + 2]) << 8) | std::uint32_t(bytes[i + 3]);
    char block[5];
    // Filled from the right, so each big-endian 32-bit group becomes 5 base-85 digits, most
    // significant first.
    for (int j = 4; j >= 0; --j) {
      block[j] = digits[value % 85];
      value /= 85;
    }
    text.append(block, 5);
  }
  return text;
}

result<std::string> draw_page_call_key(random_source& random) {
  unsigned char key[16];
  if (!random.fill(key)) return error{std::string(text::random_failed)};
  return z85_encode(key, sizeof key);
}

app_builder new_empty_app_builder() {
  app_builder builder;
  builder.setup = [](app_handle&) { return success(); };
  builder.page_commands = [](page_command_request) { return false; };
  return builder;
}

void append_plugin(app_builder& builder, std::unique_ptr<plugin> added) {
  const auto name = added->name();
  // Only builder.plugins is searched; a built-in plug-in of the same name stays in
  // builder.builtin_plugins.
  std::erase_if(builder.plugins, [&](const std::unique_ptr<plugin>& p) { return p->name() == name; });
  builder.plugins.push_back(std::move(added));
}

void add_window_event_handler(app_builder& builder, window_event_handler handler) {
  builder.window_event_handlers.push_back(std::move(handler));
}

void set_setup_hook(app_builder& builder, setup_hook hook) { builder.setup = std::move(hook); }

void set_page_command_handler(app_builder& builder, page_command_handler handler) {
  builder.page_commands = std::move(handler);
}

}  // namespace zs
