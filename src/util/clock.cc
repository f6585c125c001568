#include "util/clock.h"

namespace mmo {

namespace {
// Added to the steady clock so that its readings stay far from the zero
// time even on a machine that booted a moment ago.
constexpr Duration kSteadyOffset = std::chrono::hours(24 * 365);
}  // namespace

TimePoint SteadyClock::Now() const { return std::chrono::steady_clock::now() + kSteadyOffset; }

ManualClock::ManualClock() : ticks_(Duration(std::chrono::hours(1)).count()) {}

TimePoint ManualClock::Now() const { return TimePoint(Duration(ticks_.load())); }

void ManualClock::Advance(Duration d) { ticks_.fetch_add(d.count()); }

void ManualClock::Set(TimePoint t) { ticks_.store(t.time_since_epoch().count()); }

}  // namespace mmo
