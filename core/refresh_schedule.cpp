/*
 * Works out when to poll a clock so that it keeps step with screen refreshes.
 */
#include "core/refresh_schedule.h"

namespace {

constexpr std::int64_t kNsPerMs = 1000000;
constexpr int kHundredthMs = 10;
constexpr int kIntoRefreshMs = 1;

}  // namespace

std::int64_t RefreshIndex(std::int64_t nowNs, std::int64_t refreshNs) {
  return refreshNs > 0 ? nowNs / refreshNs : 0;
}

int ClockPollDelayMs(std::int64_t nowNs, std::int64_t refreshNs) {
  if (refreshNs < kHundredthMs * kNsPerMs) return kHundredthMs;
  const std::int64_t untilNext = (RefreshIndex(nowNs, refreshNs) + 1) * refreshNs - nowNs;
  // Rounded up so the poll never lands early: 16666667 ns left gives 17, plus 1 makes 18.
  return static_cast<int>((untilNext + kNsPerMs - 1) / kNsPerMs) + kIntoRefreshMs;
}
