/*
 * Checks that moving the time tag near a caret picks the right tag, keeps its written form and
 * reports the change. Each test holds a table of rows; a loop copies the row's text, hands the
 * copy to NudgeTimeTag, which rewrites it in place, and compares the copy with the expected text.
 * The returned TagEdit is empty when no tag was found. Otherwise it gives the byte range of the
 * new tag, and the first test also passes it to RevertTagEdit to get the starting text back.
 */
#include "core/tag_nudge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr TaggingMode kPerLine = TaggingMode::PerLine;
constexpr TaggingMode kPrecise = TaggingMode::Precise;

// A row in which no tag is found repeats its text in expected and leaves range empty, so the loops
// also prove that a miss changes nothing.
struct NudgeRow {
  const char* name;
  std::string text;
  // A byte offset into text, not a character count; past the end it counts as the end.
  std::size_t caret;
  TaggingMode mode;
  // Signed milliseconds: 100 turns [00:01.00] into [00:01.10], and -10 turns [00:02.00] into
  // [00:01.99].
  std::int32_t delta;
  std::string expected;
  // The rewritten tag's bytes in the new text; nothing when no tag was found.
  std::optional<std::pair<std::size_t, std::size_t>> range;
  // Last in the struct, so that rows can leave it out and run as GBK.
  TextEncodingKind encoding = TextEncodingKind::Gbk;
};

// PerLine takes the first time tag of the caret's line, even with the caret in front of it or far
// behind. Precise takes the nearest one that starts before the caret on that line: the second line
// has tags at 15 and 26, so carets 30 and 37 move the one at 26, caret 26 moves the one at 15, and
// caret 15 finds nothing, although the line above has a tag.
TEST(NudgeTimeTagTest, MovesTheTagAtTheCaret) {
  // The lines start at bytes 0, 15 and 40. The CR LF at 13 and 14 still belongs to the first line,
  // so a caret at 14 moves the tag at 0.
  const std::string lines = "[00:01.00]one\r\n[00:02.00]t[00:02.50]wo\r\n[00:03.00]three";
  const std::vector<NudgeRow> rows = {
      {"per line, first line",
       lines,
       5,
       kPerLine,
       100,
       "[00:01.10]one\r\n[00:02.00]t[00:02.50]wo\r\n[00:03.00]three",
       {{0, 10}}},
      {"per line takes the first tag, wherever the caret",
       lines,
       30,
       kPerLine,
       100,
       "[00:01.00]one\r\n[00:02.10]t[00:02.50]wo\r\n[00:03.00]three",
       {{15, 25}}},
      {"per line, caret at the line start",
       lines,
       15,
       kPerLine,
       -10,
       "[00:01.00]one\r\n[00:01.99]t[00:02.50]wo\r\n[00:03.00]three",
       {{15, 25}}},
      {"per line, caret on the LF of the line's CR LF",
       lines,
       14,
       kPerLine,
       100,
       "[00:01.10]one\r\n[00:02.00]t[00:02.50]wo\r\n[00:03.00]three",
       {{0, 10}}},
      {"per line, last line",
       lines,
       lines.size(),
       kPerLine,
       100,
       "[00:01.00]one\r\n[00:02.00]t[00:02.50]wo\r\n[00:03.10]three",
       {{40, 50}}},
      {"precise takes the nearest tag before the caret",
       lines,
       37,
       kPrecise,
       100,
       "[00:01.00]one\r\n[00:02.00]t[00:02.60]wo\r\n[00:03.00]three",
       {{26, 36}}},
      {"precise, caret right behind the first letter",
       lines,
       26,
       kPrecise,
       100,
       "[00:01.00]one\r\n[00:02.10]t[00:02.50]wo\r\n[00:03.00]three",
       {{15, 25}}},
      {"precise, caret inside a tag",
       lines,
       30,
       kPrecise,
       100,
       "[00:01.00]one\r\n[00:02.00]t[00:02.60]wo\r\n[00:03.00]three",
       {{26, 36}}},
      {"precise, a tag at the caret is not before it", lines, 15, kPrecise, 100, lines, {}},
      {"precise looks no further than its line",
       "[00:01.00]a\r\nb",
       13,
       kPrecise,
       100,
       "[00:01.00]a\r\nb",
       {}},
      {"no tag on the line",
       "[00:01.00]a\r\nplain\r\n",
       15,
       kPerLine,
       100,
       "[00:01.00]a\r\nplain\r\n",
       {}},
      {"empty text", "", 0, kPerLine, 100, "", {}},
      {"other groups are no tags",
       "[ar:x][offset:+250]a",
       10,
       kPerLine,
       100,
       "[ar:x][offset:+250]a",
       {}},
      {"the first time tag after other groups",
       "[ar:x][00:01.00]a",
       0,
       kPerLine,
       100,
       "[ar:x][00:01.10]a",
       {{6, 16}}},
      {"word tags are not nudged",
       "<00:01.00>a<00:02.00>b",
       15,
       kPrecise,
       100,
       "<00:01.00>a<00:02.00>b",
       {}},
      {"a word tag is passed over",
       "[00:01.00]<00:01.20>a",
       20,
       kPrecise,
       100,
       "[00:01.10]<00:01.20>a",
       {{0, 10}}},
      {"LF lines",
       "[00:01.00]a\n[00:02.00]b",
       13,
       kPerLine,
       100,
       "[00:01.00]a\n[00:02.10]b",
       {{12, 22}}},
      {"lone CR lines",
       "[00:01.00]a\r[00:02.00]b",
       13,
       kPerLine,
       100,
       "[00:01.00]a\r[00:02.10]b",
       {{12, 22}}},
      {"an empty line between",
       "[00:01.00]a\r\n\r\n[00:02.00]b",
       13,
       kPerLine,
       100,
       "[00:01.00]a\r\n\r\n[00:02.00]b",
       {}},
      {"a caret past the end is the end",
       "[00:01.00]a",
       99,
       kPrecise,
       100,
       "[00:01.10]a",
       {{0, 10}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = row.text;
    const std::optional<TagEdit> edit =
        NudgeTimeTag(text, row.caret, row.mode, row.delta, row.encoding);
    EXPECT_EQ(text, row.expected);
    // ASSERT leaves the test on a mismatch, which keeps an empty row.range from being read below.
    ASSERT_EQ(edit.has_value(), row.range.has_value());
    if (edit) {
      // The range is half open and measured in the new text: {15, 25} is a ten-byte tag.
      EXPECT_EQ(std::make_pair(edit->begin, edit->InsertedEnd()), *row.range);
      EXPECT_EQ(text.substr(edit->begin, edit->inserted.size()), edit->inserted);
      // The revert has to come last, since the checks above need the changed text.
      RevertTagEdit(text, *edit);
      EXPECT_EQ(text, row.text);
    }
  }
}

// An edit comes back even where the time cannot move: [00:00.00] by -100 is rewritten as itself.
// Fraction digits are added when the new time needs them: [01:23.4] by 10 is 83410 ms, which
// tenths cannot hold, so it becomes [01:23.41], while -100 gives 83300 ms and [01:23.3]. Without
// an hours field the minutes count on past 59.
TEST(NudgeTimeTagTest, KeepsTheFormatAndStopsAtZero) {
  const std::vector<NudgeRow> rows = {
      {"across a minute boundary", "[00:59.95]a", 11, kPerLine, 100, "[01:00.05]a", {{0, 10}}},
      {"back across a minute boundary",
       "[01:00.05]a",
       11,
       kPerLine,
       -100,
       "[00:59.95]a",
       {{0, 10}}},
      {"hundredths by one", "[00:59.99]a", 11, kPerLine, 10, "[01:00.00]a", {{0, 10}}},
      {"at zero it stays zero", "[00:00.00]a", 11, kPerLine, -100, "[00:00.00]a", {{0, 10}}},
      {"near zero it stops at zero", "[00:00.05]a", 11, kPerLine, -100, "[00:00.00]a", {{0, 10}}},
      {"from zero up", "[00:00.00]a", 11, kPerLine, 10, "[00:00.01]a", {{0, 10}}},
      {"three digits stay three", "[01:23.456]a", 12, kPerLine, 100, "[01:23.556]a", {{0, 11}}},
      {"three digits at zero", "[00:00.050]a", 12, kPerLine, -100, "[00:00.000]a", {{0, 11}}},
      {"tenths take a hundredth when they must",
       "[01:23.4]a",
       10,
       kPerLine,
       10,
       "[01:23.41]a",
       {{0, 10}}},
      {"tenths stay tenths", "[01:23.4]a", 10, kPerLine, -100, "[01:23.3]a", {{0, 9}}},
      {"whole seconds take a tenth", "[01:23]a", 8, kPerLine, 100, "[01:23.1]a", {{0, 9}}},
      {"hours stay", "[1:59:59.95]a", 13, kPerLine, 100, "[2:00:00.05]a", {{0, 12}}},
      {"minutes past the hour", "[59:59.95]a", 11, kPerLine, 100, "[60:00.05]a", {{0, 10}}},
      {"a wider minute field", "[9:59.95]a", 10, kPerLine, 100, "[10:00.05]a", {{0, 10}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = row.text;
    const std::optional<TagEdit> edit =
        NudgeTimeTag(text, row.caret, row.mode, row.delta, row.encoding);
    EXPECT_EQ(text, row.expected);
    ASSERT_TRUE(edit.has_value());
    // The end follows the new length: [01:23] has seven bytes, but as [01:23.1] it must report {0,
    // 9}.
    EXPECT_EQ(std::make_pair(edit->begin, edit->InsertedEnd()), *row.range);
  }
}

// A bracket counts when it is a character of its own. In GBK, 0x81 takes the byte after it, so in
// the first row the "[" at 1 opens nothing and the tag at 12 is the one that moves. In the "]" row
// the pair ends up among the digits, and the group is no time tag.
TEST(NudgeTimeTagTest, SeesCharactersOfTheTextsEncoding) {
  const std::string niUtf8 = "\xE4\xBD\xA0";  // 你, whose last byte a GBK walk pairs with "["
  const std::string emoji = "\xF0\x9F\x98\x80";
  const std::vector<NudgeRow> rows = {
      // 0x81 0x5B is one GBK character; the "[" in it opens nothing.
      {"GBK second byte [",
       "\x81[00:01.00]a[00:02.00]b",
       23,
       kPrecise,
       100,
       "\x81[00:01.00]a[00:02.10]b",
       {{12, 22}}},
      {"GBK second byte [ only", "\x81[00:01.00]a", 12, kPrecise, 100, "\x81[00:01.00]a", {}},
      {"GBK second byte ]", "[00:01.00\x81]]a", 12, kPerLine, 100, "[00:01.00\x81]]a", {}},
      {"UTF-8 Chinese",
       niUtf8 + "[00:01.00]" + niUtf8,
       16,
       kPrecise,
       100,
       niUtf8 + "[00:01.10]" + niUtf8,
       {{3, 13}},
       TextEncodingKind::Utf8},
      {"UTF-8 emoji",
       emoji + "[00:01.00]" + emoji + "[00:02.00]",
       28,
       kPrecise,
       -100,
       emoji + "[00:01.00]" + emoji + "[00:01.90]",
       {{18, 28}},
       TextEncodingKind::Utf8},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = row.text;
    const std::optional<TagEdit> edit =
        NudgeTimeTag(text, row.caret, row.mode, row.delta, row.encoding);
    EXPECT_EQ(text, row.expected);
    ASSERT_EQ(edit.has_value(), row.range.has_value());
    if (edit) {
      EXPECT_EQ(std::make_pair(edit->begin, edit->InsertedEnd()), *row.range);
    }
  }
}

}  // namespace
