// Formatted, and it compiles; but clang-tidy finds code nobody uses and a needless copy.
#include <string>
#include <vector>

namespace names {
int count();
}  // namespace names

namespace {

using names::count;

int never_called() { return 1; }

}  // namespace

int length(const std::vector<std::string>& names) {
  int total = 0;
  for (const std::string name : names) total += static_cast<int>(name.size());
  return total;
}
