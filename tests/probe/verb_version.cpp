/*
 * Answers every call with the same fixed JSON line and exit 0.
 */
#include <iostream>

#include "tests/probe/probe.hpp"

namespace {
zolvi::probe::register_verb version_verb("probe-version", [](const std::vector<std::string>&) {
  std::cout << "{\"probe\":1}\n";
  return 0;
});
}
