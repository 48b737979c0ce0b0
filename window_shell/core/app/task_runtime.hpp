// The asynchronous task runtime: a small fixed pool of worker threads,
// created on the first spawn and shared by the whole process.
#pragma once
#include <functional>
#include <future>

namespace zs {

using task = std::function<void()>;

// Lets a test (or a caller that needs to) wait for a task's end. Dropping the
// handle does not stop or wait for the task.
class join_handle {
 public:
  join_handle() = default;
  explicit join_handle(std::shared_future<void> done) : done_(std::move(done)) {}
  // Waits until the task has ended (also when it ended by an exception).
  void wait() const;
  bool valid() const { return done_.valid(); }

 private:
  std::shared_future<void> done_;
};

// Queues the task on a worker and returns at once. An exception that leaves
// the task ends that task only; its text goes to the standard error.
join_handle spawn_task(task work);

// Drops the handle: the task runs on with nobody waiting for it.
void detach_task(join_handle handle);

// Number of worker threads of the pool (fixed when it is created).
unsigned task_worker_count();

}  // namespace zs
