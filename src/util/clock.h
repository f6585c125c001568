// Time source for everything that measures elapsed time: cooldowns, the
// keep-alive, the logout wait and the idle wait of the screen loops.
//
// Production code uses SteadyClock; tests use ManualClock and move time by
// hand, so nothing in a test has to sleep. The zero TimePoint (the clock's
// epoch) stands for "never": every cooldown is long past at the zero time.

#ifndef MMO_UTIL_CLOCK_H_
#define MMO_UTIL_CLOCK_H_

#include <atomic>
#include <chrono>

namespace mmo {

using Duration = std::chrono::steady_clock::duration;
using TimePoint = std::chrono::steady_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint Now() const = 0;
};

// The monotonic system clock, shifted so that its first reading is far from
// the zero time (a zero TimePoint then never looks recent).
class SteadyClock final : public Clock {
 public:
  TimePoint Now() const override;
};

// A clock that only moves when told to. Thread-safe.
class ManualClock final : public Clock {
 public:
  // Starts one hour after the zero time, so "never" lies well in the past.
  ManualClock();
  TimePoint Now() const override;
  void Advance(Duration d);
  void Set(TimePoint t);

 private:
  std::atomic<Duration::rep> ticks_;
};

// Milliseconds as an integer duration.
constexpr Duration Millis(long long ms) { return std::chrono::milliseconds(ms); }

}  // namespace mmo

#endif  // MMO_UTIL_CLOCK_H_
