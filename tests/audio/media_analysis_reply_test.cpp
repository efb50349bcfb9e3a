/*
 * Checks the text format in which a media analysis is sent: what the static writers produce must
 * be read back by Feed, however the bytes are cut up. A reply runs from a first line through
 * optional progress lines to either peaks, onsets and an end, or an error. The refusal tests start
 * from a reply known to be good and change one thing, then check that the reader stays broken. The
 * last tests cover the limit on an unfinished line and the progress fraction.
 */
#include "audio/media_analysis_reply.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A finished outline of `ms` milliseconds of a rising ramp, with its onsets.
CWaveformPeaks Ramp(int ms) {
  // At 1000 samples a second one sample lasts one millisecond, so `ms` samples give a duration of
  // exactly `ms`.
  CWaveformPeaks peaks(1000);
  std::vector<float> samples(static_cast<std::size_t>(ms));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The ramp starts at -1 and stops just short of 1: with 95 samples the last is -1 + 2 * 94 /
    // 95, about 0.98. Neighbouring slices therefore differ, and a lost or swapped slice shows up
    // in the comparison.
    samples[i] = -1.0F + 2.0F * static_cast<float>(i) / static_cast<float>(samples.size());
  }
  peaks.Append(samples.data(), samples.size());
  peaks.Finish();
  return peaks;
}

// Puts one progress line between the first line and the results, which is why the reader must
// count exactly one.
QByteArray Reply(const CWaveformPeaks& peaks, const std::vector<std::int64_t>& onsets) {
  return CMediaAnalysisReply::FirstLine() + CMediaAnalysisReply::ProgressLine(10, 95) +
         CMediaAnalysisReply::ResultLines(peaks, onsets);
}

TEST(MediaAnalysisReply, WhatIsWrittenIsReadBackInPiecesOfAnySize) {
  // The second is long enough for its peaks to be written in several pieces.
  for (const int ms : {95, 130005}) {
    const CWaveformPeaks peaks = Ramp(ms);
    const std::vector<std::int64_t> onsets = {0, 40, 95};
    const QByteArray reply = Reply(peaks, onsets);
    for (const qsizetype piece : {qsizetype{1}, qsizetype{7}, reply.size()}) {
      // Single bytes are fed for the short reply alone; the long one is cut into sevens and also
      // given whole.
      if (ms > 1000 && piece == 1) continue;
      SCOPED_TRACE(testing::Message() << ms << " ms in pieces of " << piece);
      CMediaAnalysisReply read;
      for (qsizetype at = 0; at < reply.size(); at += piece) {
        // mid() shortens the last piece when fewer than `piece` bytes are left, so no padding
        // reaches the reader.
        ASSERT_TRUE(read.Feed(reply.mid(at, piece)));
      }
      ASSERT_TRUE(read.IsComplete());
      EXPECT_EQ(read.ProgressCount(), 1);
      EXPECT_TRUE(read.Error().isEmpty());
      EXPECT_EQ(read.DurationMs(), ms);
      EXPECT_EQ(read.OnsetsMs(), onsets);
      // The sizes must match before the loop below, which indexes both outlines by the same
      // number.
      ASSERT_EQ(read.Finest().size(), peaks.Finest().size());
      for (std::size_t i = 0; i < read.Finest().size(); ++i) {
        // Sixteen bits a sample.
        ASSERT_NEAR(read.Finest()[i].low, peaks.Finest()[i].low, 1.0 / 32767) << i;
        ASSERT_NEAR(read.Finest()[i].high, peaks.Finest()[i].high, 1.0 / 32767) << i;
      }
    }
  }
}

TEST(MediaAnalysisReply, AnErrorIsAWholeReplyToo) {
  CMediaAnalysisReply read;
  // The text holds a line break and a percent sign, so it comes back intact only if the writer
  // escapes both in this line-based format.
  ASSERT_TRUE(read.Feed(CMediaAnalysisReply::FirstLine() +
                        CMediaAnalysisReply::ErrorLines("no sound\n100%")));
  ASSERT_TRUE(read.IsComplete());
  EXPECT_EQ(read.Error(), QStringLiteral("no sound\n100%"));
}

TEST(MediaAnalysisReply, ABrokenOrHostileReplyIsRefused) {
  const QByteArray head = CMediaAnalysisReply::FirstLine();
  // 3 slices of 10 ms, each {-1, 1}; and one onset at 20 ms.
  const QByteArray three = QByteArray("\x01\x80\xff\x7f", 4).repeated(3).toBase64();
  // Little-endian 0x14 is 20. The slices above are read the same way: 01 80 is -32767 and ff 7f is
  // 32767.
  const QByteArray onset = QByteArray("\x14\x00\x00\x00", 4).toBase64();
  const QByteArray good = "peaks 30 3 " + three + "\nonsets 1 " + onset + "\nend\n";
  {
    CMediaAnalysisReply read;
    ASSERT_TRUE(read.Feed(head + good)) << "the rows below differ from this one only as named";
    ASSERT_TRUE(read.IsComplete());
  }
  struct Row {
    const char* name;
    QByteArray reply;
    bool complete;  // a whole reply, only not yet ended, is not broken
  };
  // Several rows turn on a little arithmetic. A day has 86,400,000 ms, so 86400001 is one too
  // many. At 10 ms a slice, 30 ms needs 3 slices and 90 ms needs 9. The row with 40 ms and 4
  // slices agrees with itself, but its data holds only 3. The onset at 20 ms lies outside a song
  // of 10 ms.
  const std::vector<Row> rows = {
      {"another format", "versetta-analysis 2\n" + good, false},
      {"no first line", good, false},
      {"an unknown line", head + "surprise 1\n" + good, false},
      {"a progress that is no number", head + "progress 1x 2\n" + good, false},
      {"a negative progress", head + "progress -1 2\n" + good, false},
      {"a song longer than a day", head + "progress 86400001 0\n" + good, false},
      {"more slices than the song has", head + "peaks 30 5 " + three + "\n", false},
      {"fewer slices than the song has", head + "peaks 90 3 " + three + "\n", false},
      {"a count its data does not match", head + "peaks 40 4 " + three + "\n", false},
      {"a block that is no base64", head + "peaks 30 3 !!!!" + three + "\n", false},
      {"a slice whose low is above its high",
       head + "peaks 10 1 " + QByteArray("\xff\x7f\x01\x80", 4).toBase64() + "\n", false},
      {"an onset past the end",
       head + "peaks 10 1 " + QByteArray("\x01\x80\xff\x7f", 4).toBase64() + "\nonsets 1 " + onset +
           "\nend\n",
       false},
      {"onsets before the peaks", head + "onsets 1 " + onset + "\n", false},
      {"the peaks twice", head + "peaks 30 3 " + three + "\npeaks 30 3 " + three + "\n", false},
      {"an end with no result", head + "end\n", false},
      {"an end without the onsets", head + "peaks 30 3 " + three + "\nend\n", false},
      {"anything after the end", head + good + "progress 1 2\n", false},
      {"a short line that goes on and on", head + "progress " + QByteArray(5000, '1') + "\n",
       false},
      {"an error after the result", head + "peaks 30 3 " + three + "\nerror x\n", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CMediaAnalysisReply read;
    read.Feed(row.reply);
    EXPECT_TRUE(read.IsBroken());
    EXPECT_FALSE(read.IsComplete());
    // Once broken, nothing mends it.
    EXPECT_FALSE(read.Feed(head + good));
  }
}

TEST(MediaAnalysisReply, AnEndlessLineWithoutABreakIsRefusedWithoutWaitingForIt) {
  CMediaAnalysisReply read;
  ASSERT_TRUE(read.Feed(CMediaAnalysisReply::FirstLine() + "peaks 1 1 "));
  // A day is 8,640,000 slices of 4 bytes, 34.56 MB, which base64 turns into 46.08 MB. Up to 64
  // chunks of 1 MiB go past that, so a reader with a fitting limit refuses before the loop runs
  // out.
  const QByteArray chunk(1 << 20, 'A');
  bool refused = false;
  // The longest block a day of song needs is some 46 MB.
  for (int i = 0; i < 64 && !refused; ++i) refused = !read.Feed(chunk);
  EXPECT_TRUE(refused);
}

TEST(MediaAnalysisReply, ProgressIsAFractionOnceTheLengthIsKnown) {
  CMediaAnalysisReply read;
  ASSERT_TRUE(
      read.Feed(CMediaAnalysisReply::FirstLine() + CMediaAnalysisReply::ProgressLine(500, 0)));
  // A total of 0 stands for a length not known yet, so there is nothing to divide by.
  EXPECT_FALSE(read.Fraction().has_value());
  ASSERT_TRUE(read.Feed(CMediaAnalysisReply::ProgressLine(500, 2000)));
  // 500 / 2000 is 0.25. The fallback of -1 makes a missing fraction fail the comparison instead of
  // throwing.
  EXPECT_DOUBLE_EQ(read.Fraction().value_or(-1), 0.25);
  // Decoding may run past the length the container claimed.
  ASSERT_TRUE(read.Feed(CMediaAnalysisReply::ProgressLine(2500, 2000)));
  // 2500 / 2000 would be 1.25; the fraction has to stop at 1.
  EXPECT_DOUBLE_EQ(read.Fraction().value_or(-1), 1.0);
  EXPECT_EQ(read.ProgressCount(), 3);
}

}  // namespace
