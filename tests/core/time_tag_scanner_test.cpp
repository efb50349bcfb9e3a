/*
 * Checks how time tags are recognised at one position and found throughout a text. The match tests
 * call MatchTimeTagAt directly and compare position, milliseconds and format; the scan test calls
 * TimeTagScanner's Next until it returns null and compares byte ranges whose end is exclusive. The
 * two are tied together, because a tag the scanner returns must equal what MatchTimeTagAt reads at
 * the same begin. The encoding matters to the scanner alone: a bracket byte that is the second
 * half of a GBK character must not open or close a tag.
 */
#include "core/time_tag_scanner.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr TextEncodingKind kGbk = TextEncodingKind::Gbk;
constexpr TextEncodingKind kUtf8 = TextEncodingKind::Utf8;

TimeTagFormat Format(std::size_t minuteDigits, std::size_t secondDigits,
                     std::size_t fractionDigits) {
  TimeTagFormat format;
  format.minuteDigits = minuteDigits;
  format.secondDigits = secondDigits;
  format.fractionDigits = fractionDigits;
  return format;
}

TimeTagFormat HoursFormat(std::size_t hourDigits, std::size_t fractionDigits) {
  TimeTagFormat format = Format(2, 2, fractionDigits);
  format.hasHours = true;
  format.hourDigits = hourDigits;
  return format;
}

// Sets the kind and nothing else, so the word-tag row "<00:01.00>" also relies on the default
// digit counts being the ones that tag has.
TimeTagFormat WordFormat() {
  TimeTagFormat format;
  format.kind = TimeTagKind::Word;
  return format;
}

struct MatchRow {
  std::string text;
  std::optional<TimeTagMatch> expected;
};

TEST(MatchTimeTagAtTest, ReadsEveryFormOfTag) {
  // The fraction is scaled by its digit count: ".4" is 400 ms, ".05" is 50 and ".005" is 5.
  // Seconds above 59 are accepted as they stand, so 00:75.00 is 75'000. With hours, 1:02:03.45 is
  // 3'600'000 + 120'000 + 3'450 = 3'723'450. The 14-digit minutes come out as 10^12 minutes, less
  // than the digits say, while the format still records 14 digits.
  const std::vector<MatchRow> rows = {
      {"[01:23.45]x", TimeTagMatch{0, 10, 83'450, Format(2, 2, 2)}},
      {"[1:2]", TimeTagMatch{0, 5, 62'000, Format(1, 1, 0)}},
      {"[01:23.4]", TimeTagMatch{0, 9, 83'400, Format(2, 2, 1)}},
      {"[01:23.456]", TimeTagMatch{0, 11, 83'456, Format(2, 2, 3)}},
      {"[01:23.05]", TimeTagMatch{0, 10, 83'050, Format(2, 2, 2)}},
      {"[01:23.005]", TimeTagMatch{0, 11, 83'005, Format(2, 2, 3)}},
      {"[123:00]", TimeTagMatch{0, 8, 7'380'000, Format(3, 2, 0)}},
      {"[00:75.00]", TimeTagMatch{0, 10, 75'000, Format(2, 2, 2)}},
      {"[1:02:03.45]", TimeTagMatch{0, 12, 3'723'450, HoursFormat(1, 2)}},
      {"[01:02:03]", TimeTagMatch{0, 10, 3'723'000, HoursFormat(2, 0)}},
      {"<00:01.00>", TimeTagMatch{0, 10, 1'000, WordFormat()}},
      {"[99999999999999:00]", TimeTagMatch{0, 19, 60'000'000'000'000'000, Format(14, 2, 0)}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(MatchTimeTagAt(row.text, 0), row.expected);
  }
}

TEST(MatchTimeTagAtTest, RefusesEveryOtherGroup) {
  // These differ from a tag by one rule at a time: a fourth fraction digit, a third seconds digit,
  // a fourth field, a sign or space, an empty field, a missing colon, or brackets that are absent
  // or do not pair. The last row holds a proper tag one byte later, which shows that the match is
  // tried at the given position and does not search ahead.
  for (const std::string text : {"[offset:+250]",
                                 "[length:03:25]",
                                 "[re:tool]",
                                 "[la:zh]",
                                 "[t_time:(01:21)]",
                                 "[00:-03.00]",
                                 "[ar:x]",
                                 "[]",
                                 "[01:23.4567]",
                                 "[01:234]",
                                 "[1:2:3:4]",
                                 "[1:02:003]",
                                 "[ 01:02]",
                                 "[+01:02]",
                                 "[01:02 ]",
                                 "[01:02.]",
                                 "[:02]",
                                 "[01:]",
                                 "[01.02]",
                                 "[0102]",
                                 "[01:02.45",
                                 "<00:01.00]",
                                 "[00:01.00>",
                                 "<b>",
                                 "(01:02)",
                                 "",
                                 "x[00:01.00]"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(MatchTimeTagAt(text, 0), std::nullopt);
  }
  // Position 10 equals the text's length, so there is no byte to look at and the answer is no
  // match.
  EXPECT_EQ(MatchTimeTagAt("[00:01.00]", 10), std::nullopt);
  // The end is an offset into the whole text, not a length: begin 1 plus ten characters gives 11.
  EXPECT_EQ(MatchTimeTagAt("x[00:01.00]", 1), (TimeTagMatch{1, 11, 1'000, Format(2, 2, 2)}));
}

using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;

struct ScanRow {
  const char* name;
  std::string text;
  TextEncodingKind encoding;
  Ranges expected;
  // Comes last with a default so that rows scanning from the start can leave it out.
  std::size_t from = 0;
};

TEST(TimeTagScannerTest, FindsTheTagsOfAText) {
  // Ranges count bytes. In "GBK second byte [", bytes 0-1 and 11-12 are two-byte characters that
  // swallow their brackets, so the first tag is lost and the second starts at 13. The three bytes
  // E4 BD A0 are one character in UTF-8, but in GBK A0 pairs with the following "[" and no tag is
  // left. Starting at 1 lands behind the first tag's bracket, so the scan goes on to the tag at
  // 11.
  const std::vector<ScanRow> rows = {
      {"none", "plain [ar:x] <b>", kGbk, {}},
      {"line and word tags",
       "[00:01.00]<00:01.00>a <00:01.50>b",
       kGbk,
       {{0, 10}, {10, 20}, {22, 32}}},
      {"a tag inside another group", "[ar:[00:01.00]x]", kGbk, {{4, 14}}},
      {"a rejected [ right before a tag", "[[00:01.00]", kGbk, {{1, 11}}},
      {"a rejected < right before a tag", "<<00:01.00>", kGbk, {{1, 11}}},
      {"every line end",
       "[0:01]a\r\n[0:02]b\n[0:03]c\r[0:04]",
       kGbk,
       {{0, 6}, {9, 15}, {17, 23}, {25, 31}}},
      // 0x81 0x5B is one character; the "[" after it is the next.
      {"GBK second byte [", "\x81[00:01.00]\x81[[00:02.00]", kGbk, {{13, 23}}},
      {"GBK second byte ]", "[00:01\x81]]", kGbk, {}},
      {"GBK run of lead bytes",
       "\xC4\xE3\xC4[00:01.00]\xC4\xE3\xC4\xE3[00:02.00]",
       kGbk,
       {{17, 27}}},
      // A GB18030 four-byte character carries digits as its second and fourth bytes.
      {"GB18030 four-byte character",
       "\x81\x30\x81\x30[00:01.00]\x95\x32\x82\x36<0:01>",
       kGbk,
       {{4, 14}, {18, 24}}},
      {"GBK lead byte at the end", "[00:01.00]\x81", kGbk, {{0, 10}}},
      {"UTF-8 three-byte character", "\xE4\xBD\xA0[00:01.00]\xE5\xA5\xBD", kUtf8, {{3, 13}}},
      {"the same bytes read as GBK", "\xE4\xBD\xA0[00:01.00]\xE5\xA5\xBD", kGbk, {}},
      {"UTF-8 emoji",
       "\xF0\x9F\x98\x80<00:01.00>\xF0\x9F\x98\x80[1:00:00]",
       kUtf8,
       {{4, 14}, {18, 27}}},
      {"from a later character", "[00:01.00]a[00:02.00]", kGbk, {{11, 21}}, 10},
      {"from the middle of a tag", "[00:01.00]a[00:02.00]", kGbk, {{11, 21}}, 1},
      {"from past the end", "[00:01.00]", kGbk, {}, 99},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TimeTagScanner scanner(row.text, row.encoding, row.from);
    Ranges found;
    while (const TimeTagMatch* tag = scanner.Next()) {
      found.emplace_back(tag->begin, tag->end);
      // The expected ranges hold positions only; this comparison covers the kind, time and format
      // of the scanned tag as well.
      EXPECT_EQ(MatchTimeTagAt(row.text, tag->begin), *tag);
    }
    EXPECT_EQ(found, row.expected);
    // The loop stopped at the first null. A further call must give null again, not start over.
    EXPECT_EQ(scanner.Next(), nullptr);
    // FindTimeTags takes no start position, so its count can be compared only for rows that scan
    // from the beginning.
    if (row.from == 0) {
      EXPECT_EQ(FindTimeTags(row.text, row.encoding).size(), row.expected.size());
    }
  }
}

}  // namespace
