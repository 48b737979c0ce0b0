#include "window_shell/core/app/task_runtime.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace zs {
namespace {

class pool {
 public:
  explicit pool(unsigned count) {
    workers_.reserve(count);
    for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { work(); });
  }
  // The pool lives until the process ends; its threads are detached so that
  // exit() never waits for a task that waits for the user.
  ~pool() = delete;

  void push(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }
  unsigned size() const { return static_cast<unsigned>(workers_.size()); }

 private:
  void work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !jobs_.empty(); });
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::jthread> workers_;
};

pool& the_pool() {
  static pool* p = [] {
    auto* created = new pool(std::clamp(std::thread::hardware_concurrency(), 2u, 4u));
    return created;
  }();
  return *p;
}

}  // namespace

void join_handle::wait() const {
  if (done_.valid()) done_.wait();
}

join_handle spawn_task(task work) {
  auto promise = std::make_shared<std::promise<void>>();
  join_handle handle(promise->get_future().share());
  the_pool().push([work = std::move(work), promise]() mutable {
    try {
      work();
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "task ended by a failure: %s\n", failure.what());
    } catch (...) {
      std::fprintf(stderr, "task ended by a failure\n");
    }
    // Release what the task holds before anyone waiting is told it ended.
    work = nullptr;
    promise->set_value();
  });
  return handle;
}

void detach_task(join_handle handle) { (void)handle; }

unsigned task_worker_count() { return the_pool().size(); }

}  // namespace zs
