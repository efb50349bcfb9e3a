#include "core/reaction_calibration.h"

#include <cmath>
#include <cstdlib>

std::optional<ReactionMeasurement> MeasureReactionTimes(
    const std::vector<std::int64_t>& clicksMs, const std::vector<std::int64_t>& pressesMs) {
  std::vector<bool> answered(clicksMs.size(), false);
  std::vector<double> delays;
  ReactionMeasurement result;
  for (const std::int64_t press : pressesMs) {
    std::optional<std::size_t> nearest;
    for (std::size_t i = 0; i < clicksMs.size(); ++i) {
      if (!nearest || std::llabs(press - clicksMs[i]) < std::llabs(press - clicksMs[*nearest])) {
        nearest = i;
      }
    }
    if (!nearest || std::llabs(press - clicksMs[*nearest]) > kCalibrationPressWindowMs ||
        answered[*nearest]) {
      ++result.ignoredPresses;
      continue;
    }
    answered[*nearest] = true;
    delays.push_back(static_cast<double>(press - clicksMs[*nearest]));
  }
  result.validPresses = delays.size();
  if (delays.size() < kCalibrationMinPresses) return std::nullopt;
  double sum = 0.0;
  for (const double delay : delays) sum += delay;
  result.meanMs = sum / static_cast<double>(delays.size());
  double squares = 0.0;
  for (const double delay : delays) squares += (delay - result.meanMs) * (delay - result.meanMs);
  result.spreadMs = std::sqrt(squares / static_cast<double>(delays.size()));
  return result;
}

std::int32_t RoundedOffsetMs(double meanMs) {
  return static_cast<std::int32_t>(std::lround(meanMs / 10.0) * 10);
}
