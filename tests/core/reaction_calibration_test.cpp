/*
 * Checks how presses made to a row of clicks become a reaction offset, and the sound those clicks
 * are played from. MeasureReactionTimes pairs presses with clicks, drops those that fit none, and
 * gives the mean and spread of the delays, or nothing when too few remain. RoundedOffsetMs turns
 * such a mean into the offset. The click track test reads the WAV bytes directly, since its click
 * times are only of use if the sound starts exactly there.
 */
#include "core/reaction_calibration.h"

#include "core/click_track.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// With 600 ms between clicks, the window of one ends where the next begins: 1000 + 500 is 1600 -
// 100.
const std::vector<std::int64_t> kClicks = {1000, 1600, 2200, 2800, 3400, 4000, 4600, 5200};

// Delay i belongs to click i, so there must be no more delays than kClicks has entries.
std::vector<std::int64_t> PressesAfterClicks(const std::vector<std::int64_t>& delays) {
  std::vector<std::int64_t> presses;
  for (std::size_t i = 0; i < delays.size(); ++i) presses.push_back(kClicks[i] + delays[i]);
  return presses;
}

}  // namespace

TEST(ReactionCalibrationTest, MeanAndSpreadOfTheDelays) {
  const auto result =
      MeasureReactionTimes(kClicks, PressesAfterClicks({100, 140, 100, 140, 100, 140, 100, 140}));
  ASSERT_TRUE(result);
  EXPECT_DOUBLE_EQ(result->meanMs, 120.0);
  // Each delay is 20 from the mean, so dividing by the count gives exactly 20. Dividing by one
  // less would give about 21.4.
  EXPECT_DOUBLE_EQ(result->spreadMs, 20.0);
  EXPECT_EQ(result->validPresses, 8u);
  EXPECT_EQ(result->ignoredPresses, 0u);
}

TEST(ReactionCalibrationTest, EachPressAnswersTheLatestClickBeforeIt) {
  // Clicks a second apart leave room between the windows of two clicks.
  const std::vector<std::int64_t> sparse = {1000, 2000, 3000, 4000, 5000, 6000};
  struct Case {
    const char* what;
    std::vector<std::int64_t> clicks;
    std::vector<std::int64_t> presses;
    std::size_t valid;
    std::size_t ignored;
    double mean;
  };
  // A click's window runs from 100 ms before it to 500 ms after it, both included. In the sparse
  // row, 899 is 101 early for 1000, and 1501 is 501 late for 1000 yet 499 early for 2000, so
  // neither counts. Of two presses for one click the first is kept: using 1130 instead of 1120
  // would shift the mean from 120 to 122.
  const Case cases[] = {
      // 400 ms after a click is 200 ms before the next one: still an answer to the first.
      {"late presses keep their own click", kClicks, {1400, 2000, 2600, 3200, 3800}, 5, 0, 400.0},
      {"early presses count as negative delays",
       kClicks,
       {950, 1550, 2150, 2750, 3350},
       5,
       0,
       -50.0},
      // Where the windows of two clicks meet, the later click has the press.
      {"100 ms early and 500 ms late are the edges",
       sparse,
       {900, 2500, 2900, 4500, 5500},
       5,
       0,
       (-100 + 500 - 100 + 500 + 500) / 5.0},
      {"more than 500 ms late or 100 ms early answers none",
       sparse,
       {899, 1501, 2120, 2899, 3120, 4120, 5120, 6120, 6501},
       5,
       4,
       120.0},
      {"far before the first click", kClicks, {100, 1120, 1720, 2320, 2920, 3520}, 5, 1, 120.0},
      {"a second press for one click", kClicks, {1120, 1130, 1720, 2320, 2920, 3520}, 5, 1, 120.0},
      {"far after the last click", kClicks, {1120, 1720, 2320, 2920, 3520, 5800}, 5, 1, 120.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = MeasureReactionTimes(c.clicks, c.presses);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->validPresses, c.valid);
    EXPECT_EQ(result->ignoredPresses, c.ignored);
    EXPECT_NEAR(result->meanMs, c.mean, 1e-9);
  }
}

TEST(ReactionCalibrationTest, TooFewPressesGiveNoResult) {
  // Four valid presses are too few, while the rows above get a result from five.
  EXPECT_FALSE(MeasureReactionTimes(kClicks, PressesAfterClicks({120, 120, 120, 120})));
  // Six presses, but two of them are out of reach of every click.
  EXPECT_FALSE(MeasureReactionTimes(kClicks, {0, 1120, 1720, 2320, 2920, 9000}));
  EXPECT_FALSE(MeasureReactionTimes(kClicks, {}));
  EXPECT_FALSE(MeasureReactionTimes({}, {1000, 2000, 3000, 4000, 5000}));
}

TEST(ReactionCalibrationTest, OffsetIsTheMeanRoundedToTenMilliseconds) {
  struct Case {
    double mean;
    std::int32_t offset;
  };
  // Halves go away from zero on both sides: 125 becomes 130 and -45 becomes -50.
  for (const Case c :
       {Case{123.4, 120}, Case{125.0, 130}, Case{-44.9, -40}, Case{-45.0, -50}, Case{4.9, 0}}) {
    SCOPED_TRACE(c.mean);
    EXPECT_EQ(RoundedOffsetMs(c.mean), c.offset);
  }
}

TEST(ClickTrackTest, SoundOnlyAtTheClicks) {
  const std::vector<std::uint8_t> wav = CClickTrack::WavBytes();
  ASSERT_GT(wav.size(), 44u);
  ASSERT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  ASSERT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
  // The samples follow a 44-byte header and take two bytes each. The count matches length times
  // rate, so there is a single channel.
  const std::size_t samples = (wav.size() - 44) / 2;
  EXPECT_EQ(samples,
            static_cast<std::size_t>(CClickTrack::LengthMs() * CClickTrack::kSampleRate / 1000));
  auto loudestIn = [&](std::int64_t fromMs, std::int64_t toMs) {
    int loudest = 0;
    for (std::int64_t s = fromMs * CClickTrack::kSampleRate / 1000;
         s < toMs * CClickTrack::kSampleRate / 1000 && s < std::int64_t(samples); ++s) {
      const auto lo = wav[44 + 2 * s];
      const auto hi = wav[45 + 2 * s];
      // Samples are little-endian. The cast to 16 bits brings back the sign, so bytes FF FF count
      // as -1 and not as 65535.
      loudest = std::max(loudest, std::abs(static_cast<std::int16_t>(lo | (hi << 8))));
    }
    return loudest;
  };
  const std::vector<std::int64_t> clicks = CClickTrack::ClickTimesMs();
  ASSERT_EQ(clicks.size(), 8u);
  for (std::size_t i = 0; i < clicks.size(); ++i) {
    SCOPED_TRACE(i);
    if (i > 0) {
      EXPECT_EQ(clicks[i] - clicks[i - 1], 600);
    }
    EXPECT_GT(loudestIn(clicks[i], clicks[i] + 5), 5000);
    // Silence right before each click, so that the click's start is what is heard.
    EXPECT_EQ(loudestIn(clicks[i] - 500, clicks[i]), 0);
  }
}
