#include "core/waveform_peaks.h"
#include "core/onset_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// One second of silence at 8 kHz, then a burst of one sample at +0.9 and -0.5 at 1.5 s.
CWaveformPeaks PeaksWithOneClick(int rate) {
  std::vector<float> samples(static_cast<std::size_t>(rate) * 3, 0.0F);
  samples[static_cast<std::size_t>(rate) * 3 / 2] = 0.9F;
  samples[static_cast<std::size_t>(rate) * 3 / 2 + 1] = -0.5F;
  CWaveformPeaks peaks(rate);
  // Fed in uneven pieces, as a decoder hands buffers over.
  std::size_t at = 0;
  for (std::size_t piece = 1; at < samples.size(); piece = piece * 3 % 1021 + 1) {
    const std::size_t count = std::min(piece, samples.size() - at);
    peaks.Append(samples.data() + at, count);
    at += count;
  }
  peaks.Finish();
  return peaks;
}

TEST(WaveformPeaks, ASliceHoldsItsSamplesAtAnyRateAndTheCoarserLevelsAgree) {
  for (const int rate : {8000, 22050, 44100}) {
    SCOPED_TRACE(rate);
    const CWaveformPeaks peaks = PeaksWithOneClick(rate);
    EXPECT_EQ(peaks.DurationMs(), 3000);
    EXPECT_EQ(peaks.Finest().size(), 300U);
    const auto& click = peaks.Finest()[150];
    EXPECT_FLOAT_EQ(click.high, 0.9F);
    EXPECT_FLOAT_EQ(click.low, -0.5F);
    EXPECT_FLOAT_EQ(peaks.Finest()[149].high, 0.0F);
    EXPECT_FLOAT_EQ(peaks.Finest()[151].high, 0.0F);

    // Three columns of one second each, read from a coarse level: only the middle one
    // holds the click.
    const auto columns = peaks.Columns(0, 3000, 3);
    ASSERT_EQ(columns.size(), 3U);
    EXPECT_FLOAT_EQ(columns[0].high, 0.0F);
    EXPECT_FLOAT_EQ(columns[1].high, 0.9F);
    EXPECT_FLOAT_EQ(columns[1].low, -0.5F);
    EXPECT_FLOAT_EQ(columns[2].high, 0.0F);
  }
}

TEST(WaveformPeaks, ColumnsNarrowerThanASliceOrOutsideTheSong) {
  const CWaveformPeaks peaks = PeaksWithOneClick(8000);
  // 1 ms columns around the click: each shows the 10 ms slice it falls in.
  const auto fine = peaks.Columns(1495, 1515, 20);
  ASSERT_EQ(fine.size(), 20U);
  EXPECT_FLOAT_EQ(fine[0].high, 0.0F);
  EXPECT_FLOAT_EQ(fine[5].high, 0.9F);
  EXPECT_FLOAT_EQ(fine[14].high, 0.9F);
  EXPECT_FLOAT_EQ(fine[15].high, 0.0F);
  // Before the start and past the end: empty columns, not a read outside the peaks.
  const auto outside = peaks.Columns(-2000, 6000, 8);
  EXPECT_FLOAT_EQ(outside[0].high, 0.0F);
  EXPECT_FLOAT_EQ(outside[3].high, 0.9F);
  EXPECT_FLOAT_EQ(outside[7].high, 0.0F);
  EXPECT_TRUE(peaks.Columns(100, 100, 10).size() == 10U);
  EXPECT_TRUE(peaks.Columns(0, 100, 0).empty());
}

TEST(WaveformPeaks, HandedOverByTheFinestLevelAlone) {
  const CWaveformPeaks original = PeaksWithOneClick(44100);
  const CWaveformPeaks copy = CWaveformPeaks::FromFinest(original.Finest(), 3000);
  EXPECT_EQ(copy.DurationMs(), 3000);
  const auto a = original.Columns(0, 3000, 7);
  const auto b = copy.Columns(0, 3000, 7);
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_FLOAT_EQ(a[i].low, b[i].low);
    EXPECT_FLOAT_EQ(a[i].high, b[i].high);
  }
  EXPECT_TRUE(CWaveformPeaks().IsEmpty());
  EXPECT_TRUE(CWaveformPeaks().Columns(0, 1000, 4).size() == 4U);
}

TEST(OnsetList, NearestWithinAWindow) {
  const COnsetList onsets({3000, 1000, 2000, 2000});
  EXPECT_EQ(onsets.Times(), (std::vector<std::int64_t>{1000, 2000, 3000}));
  struct Case {
    std::int64_t ms;
    std::int64_t within;
    std::optional<std::int64_t> expected;
  };
  const Case cases[] = {
      {1040, 80, 1000},       {1960, 80, 2000}, {1500, 80, std::nullopt}, {1500, 500, 1000},
      {0, 999, std::nullopt}, {0, 1000, 1000},  {5000, 80, std::nullopt}, {3080, 80, 3000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(onsets.NearestWithin(c.ms, c.within), c.expected) << c.ms << " within " << c.within;
  }
  EXPECT_EQ(COnsetList().NearestWithin(100, 1000), std::nullopt);
  const auto middle = onsets.Between(1500, 3000);
  ASSERT_EQ(middle.size(), 1U);
  EXPECT_EQ(middle.front(), 2000);
}

}  // namespace
