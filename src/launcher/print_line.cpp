#include "src/launcher/print_line.hpp"

#include <cstdio>
#include <mutex>

namespace zolvi {

void print_line(std::string_view text) {
  // Lines of different tasks must not interleave. A closed or full output
  // (a pipe whose reader has gone) only loses the line; SIGPIPE is ignored
  // by the process entry so the write fails instead of ending the process.
  static std::mutex output;
  std::lock_guard lock(output);
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fputc('\n', stdout) == EOF ||
      std::fflush(stdout) != 0) {
    std::clearerr(stdout);
  }
}

}  // namespace zolvi
