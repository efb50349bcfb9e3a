#pragma once

#include <cstdint>
#include <optional>

// A key event carries the moment the key went down, in milliseconds of a clock the window
// system chooses: on X11 the server's time, which Xorg and Xvfb take from the system's
// monotonic clock and send as 32 bits that wrap about every 49 days. Where that clock is the
// monotonic one (std::chrono::steady_clock here), the press can be placed on the clock that
// playback is measured against.

// An event older than this, or stamped further ahead of now than kPressClockSkewMs, is taken
// for one whose clock is another: no window holds its presses that long.
inline constexpr std::int64_t kMaxPressAgeMs = 10000;
// The server reads its clock before the program does, but each truncates to whole milliseconds
// on its own, so a fresh event may look a little ahead of now.
inline constexpr std::int64_t kPressClockSkewMs = 5;

// How long ago, in milliseconds, an event stamped `eventMs` was made when the monotonic clock
// reads `nowMs`; compared in 32 bits, as the server sends them. None where the two cannot be
// the same clock, or where the event carries no time (0).
std::optional<std::int64_t> PressAgeMs(std::uint64_t eventMs, std::int64_t nowMs);

// The playback position `ageMs` before `positionMs` was read, at `rate` times real time;
// never before the start.
std::uint32_t PositionBefore(std::uint32_t positionMs, std::int64_t ageMs, double rate);
