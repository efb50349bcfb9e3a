#include "core/time_tag.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct FormatRow {
  std::uint32_t ms;
  const char* tag;
  const char* clock;
};

TEST(TimeTagTest, FormatsTagAndClock) {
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
    std::string appended = "x";
    AppendTimeTag(appended, row.ms);
    EXPECT_EQ(appended, std::string("x") + row.tag);
  }
}

struct ParseRow {
  const char* name;
  std::string text;
  std::int32_t expected;
};

void ExpectParses(const std::vector<ParseRow>& rows) {
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ParseTimeTag(row.text), row.expected);
    EXPECT_EQ(ParseTimeTagView(row.text), row.expected);
  }
}

TEST(TimeTagTest, ParsesTheForms) {
  ExpectParses({
      {"tag", "[01:23.45]", 83'450},
      {"no brackets", "01:23.45", 83'450},
      {"doubled brackets", "[[01:23.45]]", 83'450},
      {"no fraction", "[01:23]", 83'000},
      {"one-digit fields", "[1:2.03]", 62'030},
      {"no colon", "[83.45]", 83'450},
      {"hours", "[1:01:01.01]", 3'661'010},
      {"no digits", "[ar:x]", 0},
      {"empty", "", 0},
      {"only brackets", "[[]]", 0},
      {"Chinese", "[ti:\xC4\xE3]", 0},  // 你
      {"the last dot holds the fraction", "[1.5.25]", 1'250},
      {"a dot before the colon", "[1.5:30]", 90'500},
      {"empty fields", "[::7]", 7'000},
      {"text after the number", "[01:23abc.45xyz]", 83'450},
  });
}

TEST(TimeTagTest, ReadsTheFractionByItsDigits) {
  ExpectParses({
      {"one digit", "[00:01.5]", 1'500},
      {"two digits", "[00:01.45]", 1'450},
      {"three digits", "[00:01.456]", 1'456},
      {"four digits keep three", "[00:01.4567]", 1'456},
      {"long run keeps three", "[00:01.99999999999999999999999]", 1'999},
      {"leading zero", "[00:01.05]", 1'050},
      {"two leading zeros", "[00:01.005]", 1'005},
      {"dot without digits", "[00:01.]", 1'000},
      {"white space before", "[00:01. 5]", 1'500},
      {"negative", "[00:01.-5]", 500},
  });
}

TEST(TimeTagTest, ReadsNumbersAsAtoiDoes) {
  ExpectParses({
      {"white space before each field", "[ 1: 2. 5]", 62'500},
      {"plus signs", "[+1:+2]", 62'000},
      {"minus on minutes", "[-1:00]", -60'000},
      {"minus on seconds", "[00:-5]", -5'000},
      {"two signs read as no number", "[--1:02]", 2'000},
      {"sign then space", "[- 1:02]", 2'000},
  });
}

TEST(TimeTagTest, SaturatesInsteadOfOverflowing) {
  const std::string nines(100'000, '9');
  const std::string zeros(100'000, '0');
  std::string manyColons = "[1";
  for (int i = 0; i < 10'000; ++i) {
    manyColons += ":0";
  }
  manyColons += "]";
  ExpectParses({
      {"just below the top", "[35791:23.646]", kMax - 1},
      {"the top", "[35791:23.647]", kMax},
      {"one past the top", "[35791:23.648]", kMax},
      {"at the bottom", "[-35791:-23.-648]", kMin},
      {"below the bottom", "[-35791:-24]", kMin},
      {"huge seconds", "[99999999999]", kMax},
      {"huge negative seconds", "[-99999999999]", kMin},
      {"beyond 64 bits", "[" + nines + "]", kMax},
      {"beyond 64 bits, negative", "[-" + nines + "]", kMin},
      {"leading zeros do not count", "[" + zeros + "1:" + zeros + "2]", 62'000},
      {"a high power of 60", manyColons, kMax},
      {"zero fields in front", std::string(10'000, ':') + "5", 5'000},
      {"huge field, small field", "[99999999999999999999:-5]", kMax},
      {"huge fields of both signs", "[-99999999999999999999:99999999999999999999]", kMin},
      {"small minutes, huge negative seconds", "[1:-99999999999999999999]", kMin},
      {"fields that cancel", "[-3000000000:180000000000.5]", 500},
  });
}

TEST(TimeTagTest, ReadsBackWhatItWritesWithinTheHour) {
  for (std::uint32_t ms = 0; ms < 2 * 3'600'000u; ms += 997) {
    SCOPED_TRACE(ms);
    EXPECT_EQ(ParseTimeTag(FormatTimeTag(ms)), static_cast<std::int32_t>(ms % 3'600'000 / 10 * 10));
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
  return TimeTagFormat{kind, hasHours, hourDigits, minuteDigits, secondDigits, fractionDigits};
}

TEST(TimeTagTest, FormatsInAGivenFormat) {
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
    format.fractionDigits = row.digitsAfter;
    EXPECT_EQ(widened, format);
  }
}

}  // namespace
