// Waiting across threads: BoundedQueue's blocking Push and PopUntil, the
// wake-ups of Close and WakeAll, and Signal. Every wait here has a poll
// interval of an hour, so only the wake-up under test can end it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "util/bounded_queue.h"
#include "util/signal.h"

namespace mmo {
namespace {

constexpr std::chrono::milliseconds kHour = std::chrono::hours(1);
constexpr auto kNever = [] { return false; };

// Runs `wait` on a new thread, then `wake` on this one once the new thread
// has most likely reached its wait, then joins the thread.
template <typename Wait, typename Wake>
void WakeWaiter(Wait wait, Wake wake) {
  std::atomic<bool> started{false};
  std::thread waiter([&] {
    started = true;
    wait();
  });
  while (!started.load()) std::this_thread::yield();
  for (int i = 0; i < 1000; ++i) std::this_thread::yield();
  wake();
  waiter.join();
}

TEST(BoundedQueueWaiting, PushWaitsWhileFullUntilAPop) {
  BoundedQueue<int> q(2);
  q.Push(1);
  q.Push(2);
  std::atomic<bool> pushed{false};
  WakeWaiter(
      [&] {
        EXPECT_TRUE(q.Push(3));
        pushed = true;
      },
      [&] {
        EXPECT_FALSE(pushed.load());
        EXPECT_EQ(q.Size(), 2u);
        EXPECT_EQ(q.TryPop(), 1);
      });
  EXPECT_TRUE(pushed.load());
  EXPECT_EQ(q.TryPop(), 2);
  EXPECT_EQ(q.TryPop(), 3);
}

TEST(BoundedQueueWaiting, CloseReleasesABlockedPush) {
  BoundedQueue<int> q(1);
  q.Push(1);
  std::optional<bool> pushed;
  WakeWaiter([&] { pushed = q.Push(2); }, [&] { q.Close(); });
  EXPECT_EQ(pushed, false);
  EXPECT_EQ(q.TryPop(), 1);
  EXPECT_EQ(q.TryPop(), std::nullopt);
}

TEST(BoundedQueueWaiting, CloseReleasesAWaitingPopUntil) {
  BoundedQueue<int> q(1);
  std::optional<int> got = 0;
  WakeWaiter([&] { got = q.PopUntil(kNever, kHour); }, [&] { q.Close(); });
  EXPECT_EQ(got, std::nullopt);
}

TEST(BoundedQueueWaiting, PopUntilTakesAnItemPushedLater) {
  BoundedQueue<int> q(1);
  std::optional<int> got;
  WakeWaiter([&] { got = q.PopUntil(kNever, kHour); }, [&] { q.Push(5); });
  EXPECT_EQ(got, 5);
}

// The give-up condition is seen after a WakeAll, or at the next poll.
TEST(BoundedQueueWaiting, PopUntilGivesUpOnceThePredicateTurnsTrue) {
  struct Case {
    std::chrono::milliseconds poll;
    bool wake_all;
  };
  for (Case c : {Case{kHour, true}, Case{std::chrono::milliseconds(1), false}}) {
    SCOPED_TRACE(c.wake_all ? "woken" : "polled");
    BoundedQueue<int> q(1);
    std::atomic<bool> quit{false};
    std::optional<int> got = 0;
    WakeWaiter([&] { got = q.PopUntil([&] { return quit.load(); }, c.poll); },
               [&] {
                 quit = true;
                 if (c.wake_all) q.WakeAll();
               });
    EXPECT_EQ(got, std::nullopt);
  }
}

TEST(SignalWaiting, NotifyWakesAWaiter) {
  Signal signal;
  const uint64_t seen = signal.Generation();
  bool notified = false;
  WakeWaiter([&] { notified = signal.WaitFor(seen, kHour); }, [&] { signal.Notify(); });
  EXPECT_TRUE(notified);
  EXPECT_NE(signal.Generation(), seen);
}

}  // namespace
}  // namespace mmo
