/*
 * Checks the timing of a clock poll that should see each screen refresh once. RefreshIndex numbers
 * refreshes from time zero, and ClockPollDelayMs tells how long to wait from now to land shortly
 * after the next one begins. The second test chains the two, feeding each delay into the next
 * time.
 */
#include "core/refresh_schedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Times and refresh lengths are in nanoseconds, delays in whole milliseconds.
constexpr std::int64_t kMs = 1000000;
constexpr std::int64_t k60Hz = 16666667;
constexpr std::int64_t k30Hz = 33333333;
constexpr std::int64_t k144Hz = 6944444;

struct PollRow {
  const char* name;
  std::int64_t nowNs;
  std::int64_t refreshNs;
  int delayMs;
};

TEST(RefreshScheduleTest, ThePollComesJustIntoTheNextRefresh) {
  // The expected delay is the time left, rounded up, plus one: at 16 ms, 0.67 ms are left, giving
  // 1 + 1 = 2. Refreshes shorter than 10 ms get a fixed 10.
  const std::vector<PollRow> rows = {
      {"at the start of a refresh", 0, k60Hz, 18},
      {"right after a poll", 1 * kMs + 200000, k60Hz, 17},
      {"late in a refresh", 16 * kMs, k60Hz, 2},
      {"a hair before the next", k60Hz - 1, k60Hz, 2},
      {"exactly at the next", k60Hz, k60Hz, 18},
      {"far on", 1000 * k60Hz + 5 * kMs, k60Hz, 13},
      {"a slow screen", 10 * kMs, k30Hz, 25},
      {"a fast screen is polled every hundredth", 3 * kMs, k144Hz, 10},
      {"exactly a hundredth", 3 * kMs, 10 * kMs, 8},
  };
  for (const PollRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ClockPollDelayMs(row.nowNs, row.refreshNs), row.delayMs);
  }
}

TEST(RefreshScheduleTest, EveryRefreshGetsOnePollWhenPollsComeLate) {
  for (const std::int64_t refreshNs : {k60Hz, k30Hz, std::int64_t{20 * kMs}}) {
    SCOPED_TRACE(refreshNs);
    // Polls that come when asked or up to nine milliseconds late, as a busy loop makes them.
    std::int64_t now = 3 * kMs;
    for (int poll = 1; poll < 500; ++poll) {
      const std::int64_t refresh = RefreshIndex(now, refreshNs);
      // Repeatable lateness that runs through 0 to 9 ms. A punctual poll lands less than 2 ms into
      // its refresh, so even 9 ms more stays within the shortest one here, 16.67 ms.
      const std::int64_t late = (poll * 7919 % 10) * kMs;
      now += ClockPollDelayMs(now, refreshNs) * kMs + late;
      ASSERT_EQ(RefreshIndex(now, refreshNs), refresh + 1) << "poll " << poll;
    }
  }
}

TEST(RefreshScheduleTest, RefreshesAreCountedFromTheStart) {
  EXPECT_EQ(RefreshIndex(0, k60Hz), 0);
  EXPECT_EQ(RefreshIndex(k60Hz - 1, k60Hz), 0);
  EXPECT_EQ(RefreshIndex(k60Hz, k60Hz), 1);
  EXPECT_EQ(RefreshIndex(60 * k60Hz + 1, k60Hz), 60);
  // A refresh length of zero must give index 0 instead of a division by zero.
  EXPECT_EQ(RefreshIndex(5 * kMs, 0), 0) << "no refresh known";
}

}  // namespace
