// The facilities' answer thread: one thread at a time however many answers
// wait, in the order they came, and a callback that fails ends nothing else.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "window_shell/core/dialog/answer_thread.hpp"

namespace {

// Counts the threads of this process by listing /proc/self/task, which has one entry per thread,
// so the test depends on Linux.
std::size_t thread_count() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// A one-shot latch: wait blocks until let_through sets open, and because open is never reset, a
// wait that begins after the release returns at once.
struct gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  void wait() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return open; });
  }
  void let_through() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
};

// The first answer keeps the only answer thread busy until first_may_end opens, so the 299 later
// answers all queue behind it, and the last one, i == answers - 1, opens all_done, which is how
// the test learns that every queued answer has run.
TEST(dialog_answer_thread, answers_wait_their_turn_on_one_thread_and_a_failing_callback_ends_only_itself) {
  constexpr int answers = 300;
  zs::answer_thread thread;
  gate first_running, first_may_end, all_done;
  std::mutex mutex;
  std::vector<int> order;
  std::set<std::thread::id> threads;
  const std::size_t before = thread_count();

  ASSERT_TRUE(thread.deliver([&] {
    first_running.let_through();
    first_may_end.wait();
  }));
  // Waiting here makes sure the first callback is already running before any other answer is
  // delivered, so the later ones really do queue.
  first_running.wait();
  ::testing::internal::CaptureStderr();
  for (int i = 1; i < answers; ++i) {
    ASSERT_TRUE(thread.deliver([&, i] {
      {
        std::lock_guard lock(mutex);
        order.push_back(i);
        threads.insert(std::this_thread::get_id());
      }
      // Answer 100 throws a std::exception and answer 200 throws an int; the stderr expected below
      // has the what() text only for the first, and both are followed by later answers that still
      // run.
      if (i == 100) throw std::runtime_error("failed to send the close request");
      if (i == 200) throw 7;  // not even an exception
      if (i == answers - 1) all_done.let_through();
    }));
  }
  // Everything queued behind the one that runs: still one thread.
  EXPECT_EQ(thread_count(), before + 1);
  first_may_end.let_through();
  all_done.wait();
  const std::string reported = ::testing::internal::GetCapturedStderr();

  std::vector<int> expected;
  for (int i = 1; i < answers; ++i) expected.push_back(i);
  std::lock_guard lock(mutex);
  EXPECT_EQ(order, expected);
  // Every answer after the first ran on a single thread, and that thread is not the test's own.
  EXPECT_EQ(threads.size(), 1u);
  EXPECT_NE(threads.count(std::this_thread::get_id()), 1u);
  EXPECT_EQ(reported,
            "dialog answer thread failed: failed to send the close request\n"
            "dialog answer thread failed\n");
}

}  // namespace
