/*
 * Parses one address, against a base when a second argument is given, and prints its URL API
 * components as one JSON line; a parse failure prints only {"failure":true} with exit 0, and no
 * arguments exits 2.
 */
#include <iostream>

#include <nlohmann/json.hpp>

#include "tests/probe/probe.hpp"
#include "window_shell/core/url/url.hpp"

namespace {
// url INPUT [BASE]: the URL API's record, or {"failure":true}.
zolvi::probe::register_verb url_verb("url", [](const std::vector<std::string>& args) {
  if (args.empty()) {
    std::cout << nlohmann::json{{"error", "usage: url INPUT [BASE]"}}.dump() << "\n";
    return 2;
  }
  // Arguments past the second are ignored.
  auto parsed = args.size() > 1 ? zs::parse_url(args[0], std::string_view(args[1])) : zs::parse_url(args[0]);
  if (!parsed.ok()) {
    std::cout << nlohmann::json{{"failure", true}}.dump() << "\n";
    return 0;
  }
  const zs::url& u = *parsed;
  nlohmann::json out = {{"href", u.href()},         {"origin", u.origin()},   {"protocol", u.protocol()},
                        {"username", u.username},   {"password", u.password}, {"host", u.host_and_port()},
                        {"hostname", u.hostname()}, {"port", u.port_text()},  {"pathname", u.pathname()},
                        {"search", u.search()},     {"hash", u.hash()}};
  std::cout << out.dump() << "\n";
  return 0;
});
}  // namespace
