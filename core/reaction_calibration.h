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

// A press further than this from every click was meant for none of them.
inline constexpr std::int64_t kCalibrationPressWindowMs = 300;
// Fewer counted presses than this say too little about the user to set an offset from.
inline constexpr std::size_t kCalibrationMinPresses = 5;

// Matches each press (stream times, as F1 reads them) to the nearest click and measures the
// delays. A click answers one press only: a second press for the same click is ignored, as is
// a press out of reach of every click. None when fewer than kCalibrationMinPresses count.
std::optional<ReactionMeasurement> MeasureReactionTimes(const std::vector<std::int64_t>& clicksMs,
                                                        const std::vector<std::int64_t>& pressesMs);

// The offset to use for a measured mean: rounded to 10 ms, halves away from zero.
std::int32_t RoundedOffsetMs(double meanMs);
