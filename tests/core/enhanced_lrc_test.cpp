/*
 * Pins how lyrics move between two dialects: the precise one, with square tags throughout, and
 * Enhanced LRC, where a square line tag is followed by angled word tags. One shared table drives
 * both conversions and the check that the timing index reads the two dialects alike. The other
 * tests cover edits at a byte offset: pressing a new tag, retiming the tags that stand there, and
 * nudging a tag by some milliseconds. The encoding goes into these calls because a bracket byte
 * may be the second half of a GBK character.
 */
#include "core/enhanced_lrc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lyrics_timing_index.h"
#include "core/tag_nudge.h"
#include "core/text_lines.h"

namespace {

constexpr TextEncodingKind kGbk = TextEncodingKind::Gbk;
constexpr TextEncodingKind kUtf8 = TextEncodingKind::Utf8;

struct ConversionRow {
  const char* name;
  std::string kok;
  std::string lrc;
  TextEncodingKind encoding = kUtf8;
};

// Each .kok text, its Enhanced LRC, and back.
const std::vector<ConversionRow>& ConversionRows() {
  // On the way to Enhanced LRC the first time tag of a line stays square and is copied as a word
  // tag in front of the words; later ones turn angled. With several leading tags, all stay square
  // and the word tag takes the first: [00:10.00][01:10.00]la gains <00:10.00>. On the way back
  // that copy is dropped, so every row must convert exactly in both directions.
  static const std::vector<ConversionRow> rows = {
      {"per-line tags only", "[00:01.00]one\r\n[00:02.00]two\r\n",
       "[00:01.00]<00:01.00>one\r\n[00:02.00]<00:02.00>two\r\n"},
      {"precise CJK with its end tag", "[00:01.00]我[00:01.40]们[00:01.90]\r\n",
       "[00:01.00]<00:01.00>我<00:01.40>们<00:01.90>\r\n"},
      {"precise Latin with spaces", "[00:05.10]Hold [00:05.60]me [00:06.00]tight[00:06.80]",
       "[00:05.10]<00:05.10>Hold <00:05.60>me <00:06.00>tight<00:06.80>"},
      {"GBK bytes, one with a bracket as its second byte", "[00:01.00]\xB0\xA1[00:01.50]\x81[\r\n",
       "[00:01.00]<00:01.00>\xB0\xA1<00:01.50>\x81[\r\n", kGbk},
      {"repeated line: every leading tag stays a start time",
       "[00:10.00][01:10.00]la[00:10.50]la\r\n",
       "[00:10.00][01:10.00]<00:10.00>la<00:10.50>la\r\n"},
      {"same time twice inside a line", "[00:01.00]a[00:02.00][00:02.00]b",
       "[00:01.00]<00:01.00>a<00:02.00><00:02.00>b"},
      {"empty lines and lines without tags stay", "intro\r\n\r\n[00:01.00]x\r\n\r\nend",
       "intro\r\n\r\n[00:01.00]<00:01.00>x\r\n\r\nend"},
      {"other groups stay as they are", "[offset:+250][00:01.00]a[ar:x][00:02.00]b",
       "[offset:+250][00:01.00]<00:01.00>a[ar:x]<00:02.00>b"},
      {"a first tag later in the line", "credits [00:03.00]a[00:04.00]",
       "credits [00:03.00]<00:03.00>a<00:04.00>"},
      {"tags in other forms keep their digits", "[1:02:03.456]a[62:04]b",
       "[1:02:03.456]<1:02:03.456>a<62:04>b"},
      {"LF and lone CR line ends", "[00:01.00]a\n[00:02.00]b\r[00:03.00]c",
       "[00:01.00]<00:01.00>a\n[00:02.00]<00:02.00>b\r[00:03.00]<00:03.00>c"},
  };
  return rows;
}

TEST(EnhancedLrcTest, ConvertsPreciseTextsBothWays) {
  for (const ConversionRow& row : ConversionRows()) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(PreciseToEnhancedLrc(row.kok, row.encoding), row.lrc);
    EXPECT_EQ(EnhancedLrcToPrecise(row.lrc, row.encoding), row.kok);
    // This holds only while each row of the shared table has at least one time tag; a row of plain
    // text would fail here.
    EXPECT_TRUE(HoldsWordTags(row.lrc, row.encoding));
  }
}

TEST(EnhancedLrcTest, ReadsEnhancedLrcFromOtherEditors) {
  struct Row {
    const char* name;
    std::string lrc;
    std::string kok;
  };
  // These rows go one way only. A word tag is dropped as a copy only when its digits match the
  // line tag's exactly: <00:01.000> after [00:01.00] names the same time, yet it is kept as a
  // second square tag.
  const std::vector<Row> rows = {
      {"line tag earlier than the first word", "[00:00.50]<00:01.00>a<00:02.00>b",
       "[00:00.50][00:01.00]a[00:02.00]b"},
      {"word tags with no line tag", "<00:01.00>a <00:02.00>b", "[00:01.00]a [00:02.00]b"},
      {"a word tag in other digits than its line tag", "[00:01.00]<00:01.000>a",
       "[00:01.00][00:01.000]a"},
      {"angle brackets that are no tag stay", "[00:01.00]<00:01.00>a <b> <00:0x>",
       "[00:01.00]a <b> <00:0x>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(EnhancedLrcToPrecise(row.lrc, kUtf8), row.kok);
  }
}

TEST(EnhancedLrcTest, HoldsWordTagsOnlyForRealWordTags) {
  EXPECT_FALSE(HoldsWordTags("[00:01.00]a[00:02.00]b", kUtf8));
  EXPECT_FALSE(HoldsWordTags("[00:01.00]a <b> 1<2 and 3>2", kUtf8));
  EXPECT_TRUE(HoldsWordTags("a\r\nb <00:02.00>c", kUtf8));
  // The "<" is the second byte of a GBK character, so no tag starts there.
  EXPECT_FALSE(HoldsWordTags("\x81<00:01.00>", kGbk));
}

TEST(EnhancedLrcTest, PreviewReadsBothDialectsAlike) {
  for (const ConversionRow& row : ConversionRows()) {
    SCOPED_TRACE(row.name);
    const std::vector<std::string_view> kokLines = SplitLines(row.kok);
    const std::vector<std::string_view> lrcLines = SplitLines(row.lrc);
    // The loop indexes both lists by one counter, so a difference in length has to end the test
    // first.
    ASSERT_EQ(kokLines.size(), lrcLines.size());
    for (std::size_t i = 0; i < kokLines.size(); ++i) {
      EXPECT_EQ(CLyricsTimingIndex::ReadLine(lrcLines[i], row.encoding),
                CLyricsTimingIndex::ReadLine(kokLines[i], row.encoding))
          << "line " << i;
    }
  }
}

TEST(EnhancedLrcTest, PressWritesTheLineTagOnlyOnTheLinesFirstPress) {
  struct Row {
    const char* name;
    std::string text;
    std::size_t at;
    std::string expected;
  };
  // Offsets count bytes, and each time tag here takes 10. In "[00:01.00]<00:01.00>ab" the words
  // start at 20, so 21 lies between a and b and 22 is the line end; with CR LF after it, the next
  // line starts at 24. The pressed time, 1230 ms, is written as 00:01.23.
  const std::vector<Row> rows = {
      {"start of an untagged line", "ab\r\ncd", 4, "[00:01.23]<00:01.23>"},
      {"after the line's first tags", "[00:01.00]<00:01.00>ab", 21, "<00:01.23>"},
      {"line end: the closing word tag", "[00:01.00]<00:01.00>ab\r\n", 22, "<00:01.23>"},
      {"tags on the line before do not count", "[00:01.00]<00:01.00>ab\r\ncd", 24,
       "[00:01.23]<00:01.23>"},
      {"a line tag alone counts", "[00:01.00]ab", 11, "<00:01.23>"},
      {"other groups do not", "[ar:x]ab", 6, "[00:01.23]<00:01.23>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(WordTagPressText(row.text, row.at, 1230, kUtf8), row.expected);
  }
}

TEST(EnhancedLrcTest, RetimeReplacesTheTagsWhereF1WouldWrite) {
  struct Row {
    const char* name;
    std::string text;
    std::size_t at;
    std::string expected;
  };
  // Offset 0 covers the line tag and the word tag behind it, so both get the new time of 3000 ms.
  // Offset 21 lies just after the a: a word tag starting there is replaced, and where there is
  // none a new one is inserted.
  const std::vector<Row> rows = {
      {"line tag and first word tag", "[00:01.00]<00:01.00>ab<00:02.00>", 0,
       "[00:03.00]<00:03.00>ab<00:02.00>"},
      {"a later word tag", "[00:01.00]<00:01.00>a<00:02.00>b", 21,
       "[00:01.00]<00:01.00>a<00:03.00>b"},
      {"a line tag without its word tag gains one", "[00:01.00]ab", 0, "[00:03.00]<00:03.00>ab"},
      {"no tag there: what F1 writes", "[00:01.00]<00:01.00>ab", 21,
       "[00:01.00]<00:01.00>a<00:03.00>b"},
      {"no tag on an untagged line", "ab", 0, "[00:03.00]<00:03.00>ab"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = row.text;
    const TagEdit edit = RetimeWordTagsAt(text, row.at, 3000, kUtf8);
    // The edit is applied to a fresh copy, so the check rests on what the edit itself records and
    // not on what the call left in `text`. Reverting it must then restore the row byte for byte.
    std::string changed = row.text;
    ApplyTagEdit(changed, edit);
    EXPECT_EQ(changed, row.expected);
    RevertTagEdit(changed, edit);
    EXPECT_EQ(changed, row.text);
  }
  // The "<" is the second byte of a GBK character: no tag starts there.
  std::string inside = "\x81<00:01.00>";
  // Offset 1 is the "<" itself. Unlike RetimeWordTagsAt, which inserts a tag where none stands,
  // this call answers with an empty optional.
  EXPECT_FALSE(ReplaceWordTagsAt(inside, 1, 3000, kGbk).has_value());
}

TEST(EnhancedLrcTest, NudgeMovesWordTagsAndTheFirstWithItsLineTag) {
  struct Row {
    const char* name;
    std::string text;
    std::size_t caret;
    std::string expected;
  };
  const std::string line = "[00:01.00]<00:01.00>ab <00:02.00>cd<00:03.00>";
  // The tag moved is the last one that starts before the caret. In `line` the second word's tag
  // starts at 23 and the closing tag at 35, so caret 35 still moves the second word, and only the
  // caret at the very end, 45, reaches the closing tag. The line tag moves along when the first
  // word tag has the same time, which keeps the pair equal.
  const std::vector<Row> rows = {
      {"first unit: line and word tag together", line, 21,
       "[00:01.10]<00:01.10>ab <00:02.00>cd<00:03.00>"},
      {"a later word", line, 35, "[00:01.00]<00:01.00>ab <00:02.10>cd<00:03.00>"},
      {"behind the closing tag", line, line.size(),
       "[00:01.00]<00:01.00>ab <00:02.00>cd<00:03.10>"},
      {"a word tag of another time than the line tag moves alone", "[00:00.50]<00:01.00>ab", 21,
       "[00:00.50]<00:01.10>ab"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = row.text;
    ASSERT_TRUE(NudgeTimeTag(text, row.caret, TaggingMode::WordTags, 100, kUtf8).has_value());
    EXPECT_EQ(text, row.expected);
  }
  // A .kok text is nudged as it always was: word tags are not its tags.
  std::string kok = line;
  // The same caret as in the "a later word" row, but in this mode only square tags count, so the
  // nudge goes back to the line tag at the start and leaves its word tag behind at 00:01.00.
  ASSERT_TRUE(NudgeTimeTag(kok, 35, TaggingMode::Precise, 100, kUtf8).has_value());
  EXPECT_EQ(kok, "[00:01.10]<00:01.00>ab <00:02.00>cd<00:03.00>");
}

}  // namespace
