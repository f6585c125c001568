// The clocks: the zero time means "never" and lies far in the past.

#include "util/clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace mmo {
namespace {

TEST(ManualClock, StartsAnHourAfterTheZeroTimeAndMovesOnlyWhenTold) {
  ManualClock clock;
  EXPECT_EQ(clock.Now() - TimePoint{}, std::chrono::hours(1));
  TimePoint start = clock.Now();
  EXPECT_EQ(clock.Now(), start);
  clock.Advance(Millis(56000));
  EXPECT_EQ(clock.Now() - start, std::chrono::seconds(56));
  clock.Set(TimePoint{} + Millis(5));
  EXPECT_EQ(clock.Now(), TimePoint{} + Millis(5));
}

TEST(SteadyClock, ZeroTimeLiesFarInThePast) {
  SteadyClock clock;
  TimePoint first = clock.Now();
  EXPECT_GT(first - TimePoint{}, std::chrono::hours(24 * 365));
  EXPECT_GE(clock.Now(), first);
}

}  // namespace
}  // namespace mmo
