/*
 * Sorts a window's samples once and reads the median, 99th percentile and maximum from them;
 * FormatTickSummary prints these in milliseconds.
 */
#include "server/tick_stats.h"

#include <algorithm>
#include <chrono>

#include "log/logger.h"

namespace mmo::server {

namespace {

// The value below which `fraction` of the `sorted` samples lie (nearest rank).
Duration Percentile(const std::vector<Duration>& sorted, double fraction) {
  // Nearest rank rounds up: with 100 samples p99 is rank 99; with 3 samples the median is rank 2.
  size_t rank = static_cast<size_t>(fraction * static_cast<double>(sorted.size()) + 0.999999);
  // Keeps the rank within 1 and the sample count.
  rank = std::clamp<size_t>(rank, 1, sorted.size());
  return sorted[rank - 1];
}

double Ms(Duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

TickStats::Summary TickStats::TakeSummary() {
  std::sort(samples_.begin(), samples_.end());
  Summary s;
  s.median = Percentile(samples_, 0.5);
  s.p99 = Percentile(samples_, 0.99);
  s.max = samples_.back();
  s.ticks = samples_.size();
  samples_.clear();
  return s;
}

std::string FormatTickSummary(const char* label, const TickStats::Summary& summary) {
  return StringPrintf("%s: median %.2f ms, p99 %.2f ms, max %.2f ms over %zu ticks", label,
                      Ms(summary.median), Ms(summary.p99), Ms(summary.max), summary.ticks);
}

}  // namespace mmo::server
