// Signal on one thread; a waiter on another thread is in waiting_test.cc.

#include "util/signal.h"

#include <gtest/gtest.h>

#include <chrono>

namespace mmo {
namespace {

TEST(Signal, WaitForSeesNotifiesAfterTheGivenGeneration) {
  Signal signal;
  EXPECT_FALSE(signal.WaitFor(signal.Generation(), std::chrono::milliseconds(1)));
  const uint64_t before = signal.Generation();
  signal.Notify();
  EXPECT_TRUE(signal.WaitFor(before, std::chrono::hours(1)));  // an earlier notify counts
  EXPECT_FALSE(signal.WaitFor(signal.Generation(), std::chrono::milliseconds(1)));
}

}  // namespace
}  // namespace mmo
