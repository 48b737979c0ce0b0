// zolvi_probe: one verb per call, one line of JSON per answer. Each component
// adds its verbs in a verb_*.cpp file of this folder.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zolvi::probe {

// Returns the process exit code; prints its JSON line on stdout itself.
using verb_fn = std::function<int(const std::vector<std::string>& args)>;

std::map<std::string, verb_fn>& verbs();

struct register_verb {
  register_verb(const std::string& name, verb_fn fn) { verbs()[name] = std::move(fn); }
};

}  // namespace zolvi::probe
