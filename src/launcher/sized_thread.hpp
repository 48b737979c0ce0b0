// A thread with a stack of a given size. std::thread takes no attributes, so
// it cannot size a stack; this is the one place that asks the system for a
// thread directly. What the thread computes and how it fails travel through
// the standard library (std::packaged_task and its future), not through here.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "window_shell/core/base/result.hpp"

namespace zolvi {

class sized_thread {
 public:
  // Starts `work` on a new thread called `name` (at most 15 bytes are kept)
  // with a stack of `stack_bytes`. Fails with the system's description of
  // why no thread could be started. As with std::thread, an exception that
  // leaves `work` ends the process.
  static zs::result<sized_thread> start(const std::string& name, std::size_t stack_bytes, std::function<void()> work);

  sized_thread(sized_thread&& other) noexcept;
  sized_thread& operator=(sized_thread&&) = delete;
  sized_thread(const sized_thread&) = delete;
  // Waits for the thread, if it was not joined.
  ~sized_thread();

  // Waits until the thread has ended. Once only.
  void join();

 private:
  struct state;
  static void* run(void* running);
  explicit sized_thread(state* running) : running_(running) {}
  state* running_;
};

// How run_launcher starts a thread; tests put one that cannot start in its place.
using thread_starter = zs::result<sized_thread> (*)(const std::string& name, std::size_t stack_bytes,
                                                    std::function<void()> work);

}  // namespace zolvi
