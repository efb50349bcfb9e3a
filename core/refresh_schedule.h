#pragma once

#include <cstdint>

// The refreshes of a screen counted from some start: refresh n lasts from n * refreshNs up to
// (n + 1) * refreshNs. A clock that shows hundredths is polled so that each refresh gets one
// new time, early in it, so that it is painted within that refresh.

// The refresh that `nowNs` falls in.
std::int64_t RefreshIndex(std::int64_t nowNs, std::int64_t refreshNs);

// Whole milliseconds from `nowNs` to the next poll: one millisecond or more into the next
// refresh, so that the poll surely counts as in it. A screen that refreshes more often than
// the hundredths change is polled once per hundredth.
int ClockPollDelayMs(std::int64_t nowNs, std::int64_t refreshNs);
