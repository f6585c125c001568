// BoundedQueue on one thread: order, capacity, closing, the give-up
// condition and the attached Signal. Waiting across threads is in
// waiting_test.cc.

#include "util/bounded_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace mmo {
namespace {

// Give-up conditions for PopUntil: kNever keeps it waiting for an item, and kAlways asks it to
// stop once nothing is queued.
constexpr auto kNever = [] { return false; };
constexpr auto kAlways = [] { return true; };

TEST(BoundedQueue, KeepsOrderUpToItsCapacity) {
  BoundedQueue<int> q(3);
  EXPECT_TRUE(q.Push(1));
  EXPECT_TRUE(q.TryPush(2));
  EXPECT_TRUE(q.Push(3));
  EXPECT_FALSE(q.TryPush(4));  // full
  EXPECT_EQ(q.Size(), 3u);
  EXPECT_EQ(q.TryPop(), 1);
  // Popping 1 freed one slot, so 4 fits again and queues behind 3.
  EXPECT_TRUE(q.TryPush(4));
  EXPECT_EQ(q.PopUntil(kNever), 2);
  EXPECT_EQ(q.TryPop(), 3);
  EXPECT_EQ(q.TryPop(), 4);
  EXPECT_EQ(q.TryPop(), std::nullopt);
  EXPECT_TRUE(q.Empty());
}

TEST(BoundedQueue, MovesItemsThrough) {
  // With a move-only item type, Push and TryPop can only move it through the queue.
  BoundedQueue<std::unique_ptr<int>> q(1);
  ASSERT_TRUE(q.Push(std::make_unique<int>(7)));
  std::optional<std::unique_ptr<int>> item = q.TryPop();
  ASSERT_TRUE(item.has_value());
  EXPECT_EQ(**item, 7);
}

TEST(BoundedQueue, ClosedQueueRefusesPushesAndDrains) {
  BoundedQueue<int> q(2);
  q.Push(1);
  q.Close();
  EXPECT_FALSE(q.Push(2));
  EXPECT_FALSE(q.TryPush(2));
  EXPECT_EQ(q.PopUntil(kNever), 1);
  // Once closed and drained, PopUntil returns nullopt even though kNever would keep it waiting.
  EXPECT_EQ(q.PopUntil(kNever), std::nullopt);
}

TEST(BoundedQueue, PopUntilPrefersItemsOverGivingUp) {
  BoundedQueue<int> q(2);
  q.Push(1);
  // An item already queued is returned even though the give-up condition is true.
  EXPECT_EQ(q.PopUntil(kAlways), 1);
  EXPECT_EQ(q.PopUntil(kAlways), std::nullopt);
}

TEST(BoundedQueue, NotifiesItsSignal) {
  Signal signal;
  BoundedQueue<int> q(1, &signal);
  uint64_t seen = signal.Generation();
  q.Push(1);
  // Push moved the generation past seen, so WaitFor returns true without waiting the hour.
  EXPECT_TRUE(signal.WaitFor(seen, std::chrono::hours(1)));
  seen = signal.Generation();
  EXPECT_FALSE(q.TryPush(2));  // full: nothing arrived
  EXPECT_EQ(signal.Generation(), seen);
  q.Close();
  // Close notifies the signal even when no item arrives.
  EXPECT_NE(signal.Generation(), seen);
}

}  // namespace
}  // namespace mmo
