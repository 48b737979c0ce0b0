/*
 * Starts a POSIX thread with an explicit stack size. The heap-allocated state holds the name, the
 * work and the thread id, and run receives it as its argument. The handle owns the state and joins
 * the thread in its destructor before deleting it. A moved-from handle holds null and does
 * nothing.
 */
#include "src/launcher/sized_thread.hpp"

#include <pthread.h>

#include <cstring>
#include <memory>
#include <utility>

namespace zolvi {

struct sized_thread::state {
  pthread_t thread{};
  std::string name;
  std::function<void()> work;
  bool joined = false;
};

void* sized_thread::run(void* data) {
  auto* running = static_cast<state*>(data);
  // Linux rejects names longer than 15 bytes plus the terminator, so the name is cut. A failure to
  // set the name is ignored.
  pthread_setname_np(pthread_self(), running->name.substr(0, 15).c_str());
  running->work();
  return nullptr;
}

zs::result<sized_thread> sized_thread::start(const std::string& name, std::size_t stack_bytes,
                                             std::function<void()> work) {
  auto running = std::make_unique<state>();
  running->name = name;
  running->work = std::move(work);
  pthread_attr_t attributes;
  int failed = pthread_attr_init(&attributes);
  if (failed == 0) {
    failed = pthread_attr_setstacksize(&attributes, stack_bytes);
    if (failed == 0) failed = pthread_create(&running->thread, &attributes, &sized_thread::run, running.get());
    pthread_attr_destroy(&attributes);
  }
  if (failed != 0) return zs::error{std::strerror(failed)};
  return sized_thread(running.release());
}

sized_thread::sized_thread(sized_thread&& other) noexcept : running_(std::exchange(other.running_, nullptr)) {}

sized_thread::~sized_thread() {
  if (!running_) return;
  join();
  delete running_;
}

void sized_thread::join() {
  if (!running_ || running_->joined) return;
  pthread_join(running_->thread, nullptr);
  running_->joined = true;
}

}  // namespace zolvi
