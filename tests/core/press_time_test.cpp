/*
 * Checks the two steps that turn a late-handled key press into a song position. PressAgeMs
 * compares the event's time with the monotonic clock and gives no age when the two can't belong to
 * the same clock. PositionBefore then goes back from the current position by that age, scaled by
 * the playback rate.
 */
#include "core/press_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

// A 32-bit millisecond counter starts again after this many, about 49.7 days.
constexpr std::int64_t kWrap = std::int64_t{1} << 32;

TEST(PressTimeTest, AgeOfAnEventOnTheMonotonicClock) {
  struct Case {
    const char* what;
    std::uint64_t eventMs;
    std::int64_t nowMs;
    std::optional<std::int64_t> age;
  };
  // Only the low 32 bits are compared. An event at kWrap - 20 seen at kWrap * 2 + 40 is 20 + 40 =
  // 60 ms old.
  const Case cases[] = {
      {"a press a moment ago", 5'000'000, 5'000'130, 130},
      {"the server's 32 bits against a clock past them", 5'000'000, kWrap * 3 + 5'000'061, 61},
      {"the press before the wrap, now after it", kWrap - 20, kWrap * 2 + 40, 60},
      {"a millisecond ahead: both clocks truncate", 5'000'001, 5'000'000, 0},
      {"far ahead is another clock", 5'000'500, 5'000'000, std::nullopt},
      {"the oldest press a window may hold", 5'000'000, 5'000'000 + kMaxPressAgeMs, kMaxPressAgeMs},
      {"older is another clock", 5'000'000, 5'000'001 + kMaxPressAgeMs, std::nullopt},
      // Offscreen and injected events count from the program's start, not the machine's.
      {"milliseconds since the program started", 2'345, 86'400'000, std::nullopt},
      {"no time at all", 0, kWrap * 5 + 4'000, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PressAgeMs(c.eventMs, c.nowMs), c.age);
  }
}

TEST(PressTimeTest, PositionAtThePressFollowsTheRate) {
  struct Case {
    std::uint32_t position;
    std::int64_t age;
    double rate;
    std::uint32_t at;
  };
  // At rate 1.25, 75 ms cover 93.75 ms of the song, so 2000 becomes 1906. A press older than the
  // position gives 0 instead of wrapping below zero.
  const Case cases[] = {
      {2000, 0, 1.0, 2000},   {2000, 130, 1.0, 1870}, {2000, 130, 0.5, 1935},
      {2000, 130, 2.0, 1740}, {2000, 75, 1.25, 1906}, {100, 130, 1.0, 0},
      {130, 130, 1.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << " ms, " << c.age << " ms ago at " << c.rate);
    EXPECT_EQ(PositionBefore(c.position, c.age, c.rate), c.at);
  }
}

}  // namespace
