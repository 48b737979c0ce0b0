/*
 * Compiles a glob pattern and prints whether the text matches; a pattern that fails to compile
 * prints its error and still exits 0, while a wrong argument count exits 2.
 */
#include <iostream>

#include <nlohmann/json.hpp>

#include "tests/probe/probe.hpp"
#include "window_shell/core/glob/glob.hpp"

namespace {

// glob PATTERN TEXT
zolvi::probe::register_verb glob_verb("glob", [](const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::cout << nlohmann::json{{"error", "usage: glob PATTERN TEXT"}}.dump() << "\n";
    return 2;
  }
  auto pattern = zs::compile_glob_pattern(args[0]);
  if (!pattern.ok()) {
    std::cout << nlohmann::json{{"error", pattern.failure().text}}.dump() << "\n";
    return 0;
  }
  std::cout << nlohmann::json{{"match", pattern->matches(args[1])}}.dump() << "\n";
  return 0;
});

}  // namespace
