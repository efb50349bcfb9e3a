/*
 * Turns a run of clicks and key presses into an average delay and its spread. One matching pass
 * pairs presses with clicks and feeds both the measurement and the count of ignored presses, so
 * the two agree on which presses count.
 */
#include "core/reaction_calibration.h"

#include <cmath>

namespace {

struct Answers {
  std::vector<double> delays;
  std::size_t ignored = 0;
};

Answers MatchPresses(const std::vector<std::int64_t>& clicksMs,
                     const std::vector<std::int64_t>& pressesMs) {
  std::vector<bool> answered(clicksMs.size(), false);
  Answers result;
  for (const std::int64_t press : pressesMs) {
    // The latest click the press may answer; a press a little before a click is an eager
    // answer to it, not a late one to the click before.
    std::optional<std::size_t> click;
    // All clicks are tried, so they need not be sorted. With clicks at 1000 and 2000, a press at
    // 1950 picks 2000 and gives a delay of -50, while one at 1600 picks 1000 and is ignored as 600
    // late.
    for (std::size_t i = 0; i < clicksMs.size(); ++i) {
      if (clicksMs[i] - kCalibrationPressEarlyMs <= press &&
          (!click || clicksMs[i] > clicksMs[*click])) {
        click = i;
      }
    }
    if (!click || press - clicksMs[*click] > kCalibrationPressLateMs || answered[*click]) {
      ++result.ignored;
      continue;
    }
    // The first press in the list's order takes the click, even if a later one is closer.
    answered[*click] = true;
    result.delays.push_back(static_cast<double>(press - clicksMs[*click]));
  }
  return result;
}

}  // namespace

std::size_t IgnoredReactionPresses(const std::vector<std::int64_t>& clicksMs,
                                   const std::vector<std::int64_t>& pressesMs) {
  return MatchPresses(clicksMs, pressesMs).ignored;
}

std::optional<ReactionMeasurement> MeasureReactionTimes(
    const std::vector<std::int64_t>& clicksMs, const std::vector<std::int64_t>& pressesMs) {
  const Answers answers = MatchPresses(clicksMs, pressesMs);
  const std::vector<double>& delays = answers.delays;
  ReactionMeasurement result;
  result.ignoredPresses = answers.ignored;
  result.validPresses = delays.size();
  // This also keeps the divisions below from running on zero delays.
  if (delays.size() < kCalibrationMinPresses) return std::nullopt;
  double sum = 0.0;
  for (const double delay : delays) sum += delay;
  result.meanMs = sum / static_cast<double>(delays.size());
  double squares = 0.0;
  for (const double delay : delays) squares += (delay - result.meanMs) * (delay - result.meanMs);
  // Divides by the full count, not by one less.
  result.spreadMs = std::sqrt(squares / static_cast<double>(delays.size()));
  return result;
}

std::int32_t RoundedOffsetMs(double meanMs) {
  // A mean of 234 gives 230, 125 gives 130 and -125 gives -130.
  return static_cast<std::int32_t>(std::lround(meanMs / 10.0) * 10);
}
