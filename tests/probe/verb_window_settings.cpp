// window-settings JSON: the record read from window options, or the error.
// page-address JSON ORIGIN: the kind of the address and what the web view loads.
#include <iostream>

#include "context/app_context/app_context.hpp"
#include "tests/probe/probe.hpp"
#include "window_shell/core/window_settings/window_settings.hpp"

namespace {

using json = nlohmann::json;

// Text that is not valid UTF-8 is replaced during the dump rather than making it throw, so any
// record read can be printed.
void print(const json& line) { std::cout << line.dump(-1, ' ', false, json::error_handler_t::replace) << '\n'; }

// Parses the argument as JSON; on failure it prints the parser's message as an error line and
// returns false, and both verbs then exit 2.
bool parse_argument(const std::string& text, json& out) {
  try {
    out = json::parse(text);
    return true;
  } catch (const json::exception& e) {
    print({{"error", std::string("the argument is no JSON text: ") + e.what()}});
    return false;
  }
}

// A record that cannot be read prints its error and exits 0; one that is read, with the
// application's default window title, prints under "ok" in the form window_settings_to_json gives.
zolvi::probe::register_verb window_settings_verb("window-settings", [](const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::cerr << "usage: zolvi_probe window-settings JSON\n";
    return 2;
  }
  json options;
  if (!parse_argument(args[0], options)) return 2;
  auto settings = zs::read_window_settings(options, zolvi::default_window_title);
  if (!settings.ok()) {
    print({{"error", settings.failure().text}});
    return 0;
  }
  print({{"ok", zs::window_settings_to_json(settings.value())}});
  return 0;
});

// Reads the address, then resolves it against ORIGIN; when resolving fails the error line still
// carries the address kind, and success prints the kind with the resolved address.
zolvi::probe::register_verb page_address_verb("page-address", [](const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::cerr << "usage: zolvi_probe page-address JSON ORIGIN\n";
    return 2;
  }
  json value;
  if (!parse_argument(args[0], value)) return 2;
  auto address = zs::read_page_address(value);
  if (!address.ok()) {
    print({{"error", address.failure().text}});
    return 0;
  }
  auto resolved = zs::resolve_page_address(address.value(), args[1]);
  if (!resolved.ok()) {
    print({{"error", resolved.failure().text}, {"kind", std::string(zs::page_address_kind(address.value()))}});
    return 0;
  }
  print({{"ok", {{"kind", std::string(zs::page_address_kind(address.value()))}, {"address", resolved.value()}}}});
  return 0;
});

}  // namespace
