// Everything the shell reads from the application that runs it, as one value:
// fixed before the application starts and handed to it whole.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "window_shell/core/app/browser_texts.hpp"
#include "window_shell/core/app/shell_names.hpp"
#include "window_shell/core/assets/asset_protocol.hpp"
#include "window_shell/core/assets/asset_provider.hpp"
#include "window_shell/core/gate/access_authority.hpp"
#include "window_shell/core/window_settings/window_settings.hpp"

namespace zs {

struct shell_identity {
  // The application's name and version as the platform reports them.
  std::optional<std::string> product_name;
  std::optional<std::string> version;
  // Names the application's data folders and the single-instance mutex.
  std::string identifier;
};

// RGBA pixels, rows top to bottom; borrowed, so they must last the whole
// run (the program's static data).
struct shell_icon {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::span<const std::uint8_t> rgba;
};

struct shell_config {
  shell_identity identity;
  // What the shell calls its own pieces in the web engine and the pages.
  shell_names names;
  // The title of a window whose options name none.
  std::string default_window_title;
  // The title of a message dialog whose page names none.
  std::string default_dialog_title;
  // The windows built at start, in order.
  std::vector<window_settings> windows;
  // How the program's own scheme serves the pages.
  asset_serving_settings serving;
  bool freeze_object_prototype = false;
  // When true every page gets the page-API script that the plug-in page
  // scripts then extend.
  bool global_page_api = false;
  // When set, once the first window's page has fetched an address that starts
  // with this text (an answer with a 2xx status), a web view with its web
  // process started, and no page in it, is made ready for the next window the
  // application builds: a first window that leads to a second one once it
  // has what it needs (a welcome page's log-in, live once its configuration
  // has come) shows the second without waiting for a process. Made once; a
  // window that cannot use it (a proxy, a private window, a popup) does not
  // take it.
  std::string ready_web_view_after;
  // Plug-in name -> that plug-in's settings, handed to it when it starts.
  std::map<std::string, nlohmann::json> plugin_settings;
  // The pages, reached only through their interface.
  std::unique_ptr<asset_provider> assets;
  access_authority access;
  // Page scripts of the plug-ins, in order; static texts, borrowed for the
  // whole run.
  std::optional<std::vector<std::string_view>> plugin_scripts;
  std::optional<shell_icon> standard_window_icon;
  // The remote page patterns: pages they admit, and the program's own pages,
  // get what a browser gives its pages (permission questions, downloads);
  // every other page's requests are refused without a question.
  std::vector<std::string> remote_page_patterns;
  // What the shell says to the user on those pages' behalf.
  browser_texts page_texts;
};

}  // namespace zs
