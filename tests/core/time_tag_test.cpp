/*
 * Checks how milliseconds are written as tag text and read back. Without a format, FormatTimeTag
 * and FormatClock drop whole hours and cut to hundredths; with a TimeTagFormat, the field widths,
 * hours and bracket kind follow that format. AppendTimeTag has to produce the same text as
 * FormatTimeTag in both forms, and MatchTimeTagAt serves as the reader for the round trip.
 * WidenFractionToHold is tested for choosing enough fraction digits for a time.
 */
#include "core/time_tag.h"

#include "core/time_tag_scanner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct FormatRow {
  std::uint32_t ms;
  const char* tag;
  const char* clock;
};

TEST(TimeTagTest, FormatsTagAndClock) {
  // The last row is the largest 32-bit value: 1193 hours, 2 minutes and 47.295 seconds, which
  // leaves 02:47.29 once the hours are dropped and the last digit is cut.
  const std::vector<FormatRow> rows = {
      {0, "[00:00.00]", "0:00.00"},
      {9, "[00:00.00]", "0:00.00"},  // hundredths truncate
      {10, "[00:00.01]", "0:00.01"},
      {1'999, "[00:01.99]", "0:01.99"},
      {83'450, "[01:23.45]", "1:23.45"},
      {605'070, "[10:05.07]", "10:05.07"},
      {3'599'999, "[59:59.99]", "59:59.99"},
      {3'600'000, "[00:00.00]", "0:00.00"},  // the hour is dropped
      {3'661'010, "[01:01.01]", "1:01.01"},
      {4'294'967'295u, "[02:47.29]", "2:47.29"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.ms);
    EXPECT_EQ(FormatTimeTag(row.ms), row.tag);
    EXPECT_EQ(FormatClock(row.ms), row.clock);
    // Starting from "x" shows that the text already there is kept.
    std::string appended = "x";
    AppendTimeTag(appended, row.ms);
    EXPECT_EQ(appended, std::string("x") + row.tag);
  }
}

TEST(TimeTagTest, ReadsBackWhatItWritesWithinTheHour) {
  // The step of 997 ms makes the last digit run through all ten values, so truncation is
  // exercised, and two hours of range take the loop past the point where the minutes wrap.
  for (std::uint32_t ms = 0; ms < 2 * 3'600'000u; ms += 997) {
    SCOPED_TRACE(ms);
    const std::string tag = FormatTimeTag(ms);
    const auto read = MatchTimeTagAt(tag, 0);
    ASSERT_TRUE(read);
    // Evaluated left to right: 3'600'167 % 3'600'000 is 167, / 10 is 16, * 10 is 160, the time
    // left after dropping the hour and the last digit.
    EXPECT_EQ(read->ms, ms % 3'600'000 / 10 * 10);
    EXPECT_EQ(read->end, tag.size());
  }
}

struct FormatInRow {
  const char* name;
  std::int64_t ms;
  TimeTagFormat format;
  std::string expected;
};

TimeTagFormat MakeFormat(std::size_t minuteDigits, std::size_t secondDigits,
                         std::size_t fractionDigits, bool hasHours = false,
                         std::size_t hourDigits = 1, TimeTagKind kind = TimeTagKind::Line) {
  // Filled by position, and the four digit counts share one type, so a changed field order would
  // still compile and mix up the widths.
  return TimeTagFormat{kind, hasHours, hourDigits, minuteDigits, secondDigits, fractionDigits};
}

TEST(TimeTagTest, FormatsInAGivenFormat) {
  // Digit counts for hours, minutes and seconds are minimum widths: 0 still writes "1", and 40
  // pads with 39 zeros. Fraction digits stop at three. Without hours the minutes run on, so
  // 3'600'000 is 60:00.00.
  const std::vector<FormatInRow> rows = {
      {"the default is the F1 tag", 83'450, TimeTagFormat{}, "[01:23.45]"},
      {"hundredths truncate", 83'459, MakeFormat(2, 2, 2), "[01:23.45]"},
      {"milliseconds", 83'456, MakeFormat(2, 2, 3), "[01:23.456]"},
      {"tenths", 83'456, MakeFormat(2, 2, 1), "[01:23.4]"},
      {"no fraction", 83'456, MakeFormat(2, 2, 0), "[01:23]"},
      {"more than three digits write three", 83'456, MakeFormat(2, 2, 7), "[01:23.456]"},
      {"leading zeros of the fraction", 83'005, MakeFormat(2, 2, 3), "[01:23.005]"},
      {"one-digit fields", 62'030, MakeFormat(1, 1, 2), "[1:2.03]"},
      {"a field grows when it must", 62'030, MakeFormat(0, 0, 2), "[1:2.03]"},
      {"wide minutes", 62'030, MakeFormat(3, 2, 2), "[001:02.03]"},
      {"minutes past the hour", 3'600'000, MakeFormat(2, 2, 2), "[60:00.00]"},
      {"hours", 3'723'450, MakeFormat(2, 2, 2, true), "[1:02:03.45]"},
      {"two-digit hours", 3'723'450, MakeFormat(2, 2, 0, true, 2), "[01:02:03]"},
      {"zero hours kept", 59'000, MakeFormat(2, 2, 2, true), "[0:00:59.00]"},
      {"many hours", 360'000'000, MakeFormat(2, 2, 2, true), "[100:00:00.00]"},
      {"below zero is zero", -1, MakeFormat(2, 2, 3), "[00:00.000]"},
      {"word tag", 1'500, MakeFormat(2, 2, 2, false, 1, TimeTagKind::Word), "<00:01.50>"},
      {"a very wide field", 62'030, MakeFormat(40, 2, 2), "[" + std::string(39, '0') + "1:02.03]"},
      {"very wide fields everywhere", 3'723'450, MakeFormat(50, 50, 3, true, 50),
       "[" + std::string(49, '0') + "1:" + std::string(48, '0') + "02:" + std::string(48, '0') +
           "03.450]"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FormatTimeTag(row.ms, row.format), row.expected);
    std::string appended = "x";
    AppendTimeTag(appended, row.ms, row.format);
    EXPECT_EQ(appended, "x" + row.expected);
  }
}

TEST(TimeTagTest, WidensTheFractionOnlyToHoldTheTime) {
  // Trailing zeros need no digit: 550 ms fits in two digits, 555 takes three. A fraction that is
  // already wide enough is never narrowed, as 83'000 from 3 shows. Negative times keep their
  // digits, in line with being written as zero.
  const struct {
    std::int64_t ms;
    std::size_t digitsBefore, digitsAfter;
  } rows[] = {
      {83'000, 0, 0}, {83'500, 0, 1}, {83'550, 0, 2}, {83'555, 0, 3}, {83'500, 2, 2},
      {83'550, 1, 2}, {83'555, 2, 3}, {83'000, 3, 3}, {-500, 0, 0},   {-5, 1, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.ms << " from " << row.digitsBefore << " digits");
    TimeTagFormat format = MakeFormat(2, 2, row.digitsBefore, true);
    const TimeTagFormat widened = WidenFractionToHold(format, row.ms);
    EXPECT_EQ(widened.fractionDigits, row.digitsAfter);
    // With the fraction set to the expected count, comparing whole formats proves that no other
    // field was changed.
    format.fractionDigits = row.digitsAfter;
    EXPECT_EQ(widened, format);
  }
}

}  // namespace
