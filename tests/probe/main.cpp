/*
 * Runs the verb named by the first argument with the remaining arguments and returns its exit
 * code; a missing or unknown verb prints usage and the registered names, exiting 2.
 */
#include <iostream>

#include "tests/probe/probe.hpp"

namespace zolvi::probe {
// A function-local static, so registrations made during other files' static initialization find
// the map built, whatever the order.
std::map<std::string, verb_fn>& verbs() {
  static std::map<std::string, verb_fn> table;
  return table;
}
}  // namespace zolvi::probe

int main(int argc, char** argv) {
  auto& table = zolvi::probe::verbs();
  if (argc < 2 || !table.count(argv[1])) {
    std::cerr << "usage: zolvi_probe VERB ARGS...\nverbs:";
    for (auto& [name, fn] : table) std::cerr << ' ' << name;
    std::cerr << '\n';
    return 2;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  return table[argv[1]](args);
}
