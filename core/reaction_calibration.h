#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// What a calibration run measured: how long after its click each counted press came.
struct ReactionMeasurement {
  double meanMs = 0.0;
  double spreadMs = 0.0;  // standard deviation of the delays
  std::size_t validPresses = 0;
  std::size_t ignoredPresses = 0;
};

// How late after a click, and how early before it, a press may come and still answer it.
inline constexpr std::int64_t kCalibrationPressLateMs = 500;
inline constexpr std::int64_t kCalibrationPressEarlyMs = 100;
// Fewer counted presses than this say too little about the user to set an offset from.
inline constexpr std::size_t kCalibrationMinPresses = 5;

// Matches each press (stream times, as F1 reads them) to the latest click that came before it,
// or came at most kCalibrationPressEarlyMs after it, and measures the delays. A click answers
// one press only: a second press for the same click is ignored and counted, as is a press more
// than kCalibrationPressLateMs after its click. None when fewer than kCalibrationMinPresses
// count.
std::optional<ReactionMeasurement> MeasureReactionTimes(const std::vector<std::int64_t>& clicksMs,
                                                        const std::vector<std::int64_t>& pressesMs);

// How many of the presses MeasureReactionTimes leaves out, also where too few count for a result.
std::size_t IgnoredReactionPresses(const std::vector<std::int64_t>& clicksMs,
                                   const std::vector<std::int64_t>& pressesMs);

// The offset to use for a measured mean: rounded to 10 ms, halves away from zero.
std::int32_t RoundedOffsetMs(double meanMs);
