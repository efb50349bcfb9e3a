/*
 * Checks that a probe's findings survive being written as lines of text and parsed again, and that
 * Parse refuses a damaged or oversized reply. The texts are chosen to clash with the format: line
 * breaks, percent signs and things that look like escapes. Parse gives either a whole report or
 * nothing, so a reply cut off before its end line must never pass for a short one.
 */
#include "audio/media_probe_report.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

TEST(MediaProbeReport, WhatIsWrittenIsReadBackWhateverTheTextsHold) {
  CMediaProbeReport report;
  report.strOpenError = "“a b.mp3”不是音频文件。\n\n100% wrong\r";
  // The largest 32-bit value, which a parser going through a signed integer would lose.
  report.nLengthMs = 4294967295u;
  report.tagFailure = CAudioTagReader::EFailure::Unreadable;
  // The literal %0A must come back as those three characters and not as a line break, so the
  // percent sign itself has to be escaped. A title with a real break and an album of one space
  // must survive as well.
  report.tags = {QStringLiteral("王菲 %0A"), QStringLiteral("line\nbreak"), QStringLiteral(" ")};
  const QByteArray reply = report.Serialize();
  // One finding a line: no text breaks a line of its own.
  EXPECT_EQ(reply.count('\n'), 8);
  const std::optional<CMediaProbeReport> read = CMediaProbeReport::Parse(reply);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->strOpenError, report.strOpenError);
  EXPECT_EQ(read->nLengthMs, report.nLengthMs);
  EXPECT_EQ(read->tagFailure, report.tagFailure);
  EXPECT_EQ(read->tags.artist, report.tags.artist);
  EXPECT_EQ(read->tags.title, report.tags.title);
  EXPECT_EQ(read->tags.album, report.tags.album);
}

TEST(MediaProbeReport, OnlyAWholeReplyOfTheFormatIsAReport) {
  struct Row {
    const char* name;
    QByteArray reply;
    bool bReport;
    std::uint32_t lengthMs;
  };
  // The good rows show that unknown keys are skipped and that a report may be empty with a length
  // of 0. In the bad rows a single unreadable value, or a missing end, rejects everything,
  // including a valid length read before it.
  const std::vector<Row> rows = {
      {"whole", "versetta-probe 1\nlength-ms 1200\nend\n", true, 1200},
      {"a key read by a later version", "versetta-probe 1\npeaks 1%202\nlength-ms 7\nend\n", true,
       7},
      {"nothing found", "versetta-probe 1\nend\n", true, 0},
      {"cut off before the end", "versetta-probe 1\nlength-ms 1200\n", false, 0},
      {"cut off inside the end", "versetta-probe 1\nlength-ms 1200\nen", false, 0},
      {"empty", "", false, 0},
      {"another format", "versetta-probe 2\nend\n", false, 0},
      {"a length that is no number", "versetta-probe 1\nlength-ms 12x\nend\n", false, 0},
      {"a tag failure out of range", "versetta-probe 1\ntag-failure 9\nend\n", false, 0},
      {"a line without a value", "versetta-probe 1\nlength-ms\nend\n", false, 0},
      {"a timed line without its time", "versetta-probe 1\nlyrics-line %20x\nend\n", false, 0},
      {"a write failure out of range", "versetta-probe 1\nwrite-failure 9\nend\n", false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<CMediaProbeReport> read = CMediaProbeReport::Parse(row.reply);
    // Has to match before the length is looked at, since a refused reply holds no value.
    ASSERT_EQ(read.has_value(), row.bReport);
    if (read) {
      EXPECT_EQ(read->nLengthMs, row.lengthMs);
    }
  }
}

TEST(MediaProbeReport, LyricsAreReadBackAndBoundedInSize) {
  CMediaProbeReport report;
  report.lyrics.text = "[00:01.00]第一行\r\n100% \n";
  // Covers an empty line, a line with spaces and the largest time, with a text that mixes a
  // literal %0A and a real break.
  report.lyrics.timedLines = {{0, ""}, {1000, "第一行 two words"}, {4294967295u, "%0A\n"}};
  report.writeFailure = CEmbeddedLyricsTags::EWriteFailure::ReadBackDiffers;
  std::optional<CMediaProbeReport> read = CMediaProbeReport::Parse(report.Serialize());
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(read->lyrics == report.lyrics);
  EXPECT_EQ(read->writeFailure, report.writeFailure);
  EXPECT_FALSE(read->bLyricsTooLong);

  report = CMediaProbeReport();
  report.bLyricsTooLong = true;
  read = CMediaProbeReport::Parse(report.Serialize());
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(read->bLyricsTooLong);

  // A probe that sends more than it may read itself is not believed.
  report = CMediaProbeReport();
  // Exactly kMostBytes is still accepted. The timed line added next brings a single byte more and
  // tips the report over, so plain text and timed lines have to share one limit.
  report.lyrics.text = std::string(CEmbeddedLyricsTags::kMostBytes, 'a');
  EXPECT_TRUE(CMediaProbeReport::Parse(report.Serialize()).has_value());
  report.lyrics.timedLines = {{0, "a"}};
  EXPECT_FALSE(CMediaProbeReport::Parse(report.Serialize()).has_value());
  report = CMediaProbeReport();
  // One line over the limit on lines, all of them empty, so the refusal cannot come from the bytes
  // of their texts.
  report.lyrics.timedLines.assign(CEmbeddedLyricsTags::kMostTimedLines + 1, {0, ""});
  EXPECT_FALSE(CMediaProbeReport::Parse(report.Serialize()).has_value());
}

}  // namespace
