// The thread on which a dialog facility hands the answers of its dialogs to
// their callbacks, shared by every platform's facility.
#pragma once
#include <functional>
#include <memory>

namespace zs {

// One thread for all the answers of one facility, one after the other, in
// the order they came. A dialog that waits for the user holds no thread of
// it: the thread starts when an answer arrives and ends when none is left.
// A callback that fails ends its own work only: the failure is reported on
// the standard error and the next answer is handed on. Copies share the one
// thread.
class answer_thread {
 public:
  answer_thread();

  // Queues the work, from any thread. When no thread can be started the work
  // is let go uncalled, here, and the answer is false.
  bool deliver(std::function<void()> work) const;

 private:
  struct queue;
  std::shared_ptr<queue> queue_;
};

}  // namespace zs
