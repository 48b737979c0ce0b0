// The application builder: what the application is made of until it is
// built. run_application takes it over whole.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "window_shell/core/app/app_handle.hpp"
#include "window_shell/core/app/page_command.hpp"
#include "window_shell/core/app/page_scripts.hpp"
#include "window_shell/core/app/plugin.hpp"
#include "window_shell/core/app/status.hpp"
#include "window_shell/core/app/window_event.hpp"
#include "window_shell/core/base/random_source.hpp"

namespace zs {

using window_event_handler = std::function<void(const app_window& window, window_event& event)>;
using setup_hook = std::function<status(app_handle& app)>;

// The page-to-host road for one call: the request object exactly as the page
// posted it (its page channel has checked the key and the token already), the
// calling web view, and the reply, which may be called once from any thread.
// The command bridge installs it.
using page_reply = std::function<void(page_command_answer answer)>;
using page_message_router = std::function<void(const app_window& webview, nlohmann::json request, page_reply reply)>;

struct app_builder {
  // Built-in plug-ins of the shell (default: window, webview, event, app),
  // initialised before `plugins`.
  std::vector<std::unique_ptr<plugin>> builtin_plugins;
  std::vector<std::unique_ptr<plugin>> plugins;
  std::vector<window_event_handler> window_event_handlers;
  setup_hook setup;                    // default: does nothing
  page_command_handler page_commands;  // default: takes no call
  page_message_router page_messages;   // default: the command bridge
  std::shared_ptr<const page_script_source> page_scripts = shell_page_scripts();
};

// A builder with the defaults, but no page-message router and no built-in
// plug-ins: new_app_builder (beside the command bridge) adds those.
app_builder new_empty_app_builder();

// The run's page-call key, drawn when the application is built from the
// backend's generator: 16 random bytes as 20 Z85 characters. Fails with
// text::random_failed when the generator fails.
result<std::string> draw_page_call_key(random_source& random);

// Adds at the end, after removing a plug-in of the same name.
void append_plugin(app_builder& builder, std::unique_ptr<plugin> added);
void add_window_event_handler(app_builder& builder, window_event_handler handler);
void set_setup_hook(app_builder& builder, setup_hook hook);
void set_page_command_handler(app_builder& builder, page_command_handler handler);

// Z85 text of bytes whose count is a multiple of 4.
std::string z85_encode(const unsigned char* bytes, std::size_t count);

}  // namespace zs
