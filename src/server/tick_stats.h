// Durations measured once per world tick (how late the tick started after
// its scheduled time, how long its work took), summarised per reporting
// window as median, 99th percentile and maximum.

#ifndef MMO_SERVER_TICK_STATS_H_
#define MMO_SERVER_TICK_STATS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "util/clock.h"

namespace mmo::server {

class TickStats {
 public:
  void Add(Duration sample) { samples_.push_back(sample); }

  struct Summary {
    Duration median{};
    Duration p99{};
    Duration max{};
    size_t ticks = 0;
  };
  // Summarises the samples added since the last call and starts a new
  // window. REQUIRES: at least one sample was added since.
  Summary TakeSummary();

 private:
  std::vector<Duration> samples_;
};

// "<label>: median 0.12 ms, p99 0.80 ms, max 1.20 ms over 100 ticks". The
// server logs the tick lag under the label "tick lag"; load tools read it.
std::string FormatTickSummary(const char* label, const TickStats::Summary& summary);

}  // namespace mmo::server

#endif  // MMO_SERVER_TICK_STATS_H_
