#include "window_shell/core/dialog/answer_thread.hpp"

#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace zs {

struct answer_thread::queue {
  std::mutex mutex;
  std::deque<std::function<void()>> waiting;
  bool running = false;  // a thread drains `waiting`; it clears this when it ends
};

namespace {

void run_one(std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "dialog answer thread failed: %s\n", failure.what());
  } catch (...) {
    std::fprintf(stderr, "dialog answer thread failed\n");
  }
}

}  // namespace

answer_thread::answer_thread() : queue_(std::make_shared<queue>()) {}

bool answer_thread::deliver(std::function<void()> work) const {
  std::unique_lock lock(queue_->mutex);
  queue_->waiting.push_back(std::move(work));
  if (queue_->running) return true;
  try {
    std::thread([q = queue_] {
      for (;;) {
        std::function<void()> next;
        {
          std::lock_guard hold(q->mutex);
          if (q->waiting.empty()) {
            q->running = false;
            return;
          }
          next = std::move(q->waiting.front());
          q->waiting.pop_front();
        }
        run_one(next);
        next = nullptr;  // what the work holds goes here too, not under the lock
      }
    }).detach();
  } catch (const std::system_error&) {
    std::function<void()> dropped = std::move(queue_->waiting.back());
    queue_->waiting.pop_back();
    lock.unlock();
    return false;  // `dropped` lets the work go on this thread, outside the lock
  }
  queue_->running = true;
  return true;
}

}  // namespace zs
