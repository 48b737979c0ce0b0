#include <iostream>

#include <nlohmann/json.hpp>

#include "tests/probe/probe.hpp"
#include "window_shell/core/urlpattern/url_pattern.hpp"

namespace {

// urlpattern PATTERN INPUT [BASE]: the pattern is a constructor string (BASE
// is its base URL and the input's), tested against INPUT.
zolvi::probe::register_verb urlpattern_verb("urlpattern", [](const std::vector<std::string>& args) {
  if (args.size() < 2) {
    std::cout << nlohmann::json{{"error", "usage: urlpattern PATTERN INPUT [BASE]"}}.dump() << "\n";
    return 2;
  }
  std::optional<std::string_view> base;
  if (args.size() > 2) base = args[2];
  auto pattern = zs::parse_url_pattern(args[0], base);
  if (!pattern.ok()) {
    std::cout << nlohmann::json{{"error", pattern.failure().text}}.dump() << "\n";
    return 0;
  }
  zs::url_pattern_input input;
  input.text = args[1];
  if (base) input.base = std::string(*base);
  std::cout << nlohmann::json{{"match", pattern->test(input)}}.dump() << "\n";
  return 0;
});

}  // namespace
