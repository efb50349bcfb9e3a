/*
 * Tests the index that tells which lyrics line is current at a playing position, which comes next
 * and how far the current one is filled. The static ReadLine takes one line apart into display
 * text, start times and timed points, while the index keeps entries of time and line number,
 * sorted by time. A position first finds an entry; the line of that entry is then read in full and
 * handed to FillOf. The later tests change a text through Edit, which passes only the changed
 * lines to ReplaceLines. After each edit the index must equal one built from the whole new text.
 */
#include "core/lyrics_timing_index.h"

#include "core/text_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// The fill of the line current at the position, read as the preview reads it.
std::optional<CLyricsTimingIndex::Fill> FillAt(const CLyricsTimingIndex& index,
                                               std::string_view text, std::int64_t positionMs) {
  // The entry is kept, not just its line, because a line with several start times has several
  // entries and the fill depends on which one is running. The text must be the one the index was
  // built from, or the entry's line number would pick other bytes.
  const auto entry = index.CurrentEntry(positionMs);
  if (!entry) return std::nullopt;
  const std::string_view bytes = SplitLines(text)[index.Entries()[*entry].line];
  return index.FillOf(CLyricsTimingIndex::ReadLine(bytes, index.Encoding()), *entry, positionMs);
}

using Point = CLyricsTimingIndex::TimedPoint;
using Fill = CLyricsTimingIndex::Fill;

// GBK bytes.
const std::string kNi = "\xC4\xE3";           // 你
const std::string kHao = "\xBA\xC3";          // 好
const std::string kShi = "\xCA\xC0";          // 世
const std::string kJie = "\xBD\xE7";          // 界
const std::string kGb4 = "\x81\x30\x81\x30";  // a GB18030 four-byte character

// UTF-8 bytes. The second byte of 你 is a GBK lead byte, and so is its third: read as GBK,
// the third would swallow a "[" behind it.
const std::string kNiUtf8 = "\xE4\xBD\xA0";
const std::string kHaoUtf8 = "\xE5\xA5\xBD";
const std::string kSmileUtf8 = "\xF0\x9F\x98\x80";

struct LineRow {
  const char* name;
  TextEncodingKind encoding;
  std::string text;
  std::string display;
  // Counts characters, not bytes: 你好 is 2 here, though it takes four bytes in GBK and six in
  // UTF-8. Blanks that stay in the display text count as well.
  std::size_t characters;
  std::vector<std::int64_t> startTimes;
  std::vector<Point> points;  // empty for a line that is not precise
  // The time of a closing tag, one with no text behind it, and set only for precise lines:
  // [00:05.00] on its own gives a start time but no end.
  std::optional<std::int64_t> endMs;
};

TEST(LyricsTimingIndexTest, ReadsEachLine) {
  const auto gbk = TextEncodingKind::Gbk;
  const auto utf8 = TextEncodingKind::Utf8;
  // A point is the byte offset in the display text, the character offset and the time, so {2, 1,
  // 1500} is the second character behind a two-byte one. Point times do not fall: tags of 1000,
  // 3000 and 2000 give 1000, 3000 and 3000. Text before the first tag takes that tag's time, and
  // of two tags at one place the last counts. Where 0x81 swallows the bracket of [00:02.00], the
  // line has A, the pair, nine more characters and B, which makes 12.
  const std::vector<LineRow> rows = {
      {"one start time", gbk, "[00:12.00]hello", "hello", 5, {12000}, {}, {}},
      {"several start times",
       gbk,
       "[00:12.00][01:30.00]chorus",
       "chorus",
       6,
       {12000, 90000},
       {},
       {}},
      {"no fraction", gbk, "[1:02]x", "x", 1, {62000}, {}, {}},
      {"one fraction digit is tenths", gbk, "[1:02.5]x", "x", 1, {62500}, {}, {}},
      {"three fraction digits", gbk, "[1:02.456]x", "x", 1, {62456}, {}, {}},
      {"hours", gbk, "[1:01:01.01]x", "x", 1, {3661010}, {}, {}},
      {"wide minutes", gbk, "[125:00.00]x", "x", 1, {7500000}, {}, {}},
      // The tags F9, the nudges and the shifts take are times here too.
      {"one-digit seconds", gbk, "[00:7.50]x", "x", 1, {7500}, {}, {}},
      {"seconds past 59", gbk, "[0:75.00]x", "x", 1, {75000}, {}, {}},
      {"hours without a fraction", gbk, "[1:02:03]x", "x", 1, {3723000}, {}, {}},
      {"one-digit seconds inside a line",
       gbk,
       "[00:01.00]a[00:1.50]b",
       "ab",
       2,
       {1000},
       {{0, 0, 1000}, {1, 1, 1500}},
       {}},
      {"four fraction digits is no time", gbk, "[00:01.1234]x", "x", 1, {}, {}, {}},
      {"empty fraction is no time", gbk, "[00:01.]x", "x", 1, {}, {}, {}},
      {"signed is no time", gbk, "[-00:01.00]x", "x", 1, {}, {}, {}},
      {"other groups go, blanks stay", gbk, "[ar:Someone] a [Chorus]b ", " a b ", 5, {}, {}, {}},
      {"a group on its own", gbk, "[ti:Title]", "", 0, {}, {}, {}},
      {"a tag on its own", gbk, "[00:05.00]", "", 0, {5000}, {}, {}},
      {"an unclosed bracket is text", gbk, "[00:05.00]a[b", "a[b", 3, {5000}, {}, {}},
      {"a bracket before a group is text",
       gbk,
       "[[00:05.00]a",
       "[a",
       2,
       {5000},
       {{0, 0, 5000}, {1, 1, 5000}},
       {}},
      {"a non-tag angle bracket is text", gbk, "[00:05.00]<3 <b>x", "<3 <b>x", 7, {5000}, {}, {}},
      {"blanks and groups in front keep a tag leading",
       gbk,
       "  [00:01.00] [ar:x][00:02.00]x",
       "   x",
       4,
       {1000, 2000},
       {},
       {}},
      {"precise characters",
       gbk,
       "[00:01.00]" + kNi + "[00:01.50]" + kHao + "[00:02.00]",
       kNi + kHao,
       2,
       {1000},
       {{0, 0, 1000}, {2, 1, 1500}},
       2000},
      {"precise without a closing tag",
       gbk,
       "[00:01.00]" + kNi + "[00:01.50]" + kHao,
       kNi + kHao,
       2,
       {1000},
       {{0, 0, 1000}, {2, 1, 1500}},
       {}},
      {"precise words",
       gbk,
       "[00:01.00]Hello [00:01.40]big [00:01.90]world[00:02.30]",
       "Hello big world",
       15,
       {1000},
       {{0, 0, 1000}, {6, 6, 1400}, {10, 10, 1900}},
       2300},
      {"word tags",
       gbk,
       "[00:01.00]<00:01.00>a <00:01.40>b <00:02.00>",
       "a b ",
       4,
       {1000},
       {{0, 0, 1000}, {2, 2, 1400}},
       2000},
      {"word tags without a line tag",
       gbk,
       "<00:03.00>a <00:03.40>b",
       "a b",
       3,
       {3000},
       {{0, 0, 3000}, {2, 2, 3400}},
       {}},
      {"a word tag alone in front", gbk, "<00:03.00>ab", "ab", 2, {3000}, {{0, 0, 3000}}, {}},
      {"a first word after the line's time",
       gbk,
       "[00:01.00]<00:01.20>a <00:01.40>b",
       "a b",
       3,
       {1000},
       {{0, 0, 1200}, {2, 2, 1400}},
       {}},
      {"the last of two tags at one place",
       gbk,
       "[00:01.00]a[00:01.50][00:01.60]b",
       "ab",
       2,
       {1000},
       {{0, 0, 1000}, {1, 1, 1600}},
       {}},
      {"an earlier tag after a later one holds",
       gbk,
       "[00:01.00]a[00:03.00]b[00:02.00]c",
       "abc",
       3,
       {1000},
       {{0, 0, 1000}, {1, 1, 3000}, {2, 2, 3000}},
       {}},
      {"text before the first tag",
       gbk,
       "a[00:02.00]b",
       "ab",
       2,
       {2000},
       {{0, 0, 2000}, {1, 1, 2000}},
       {}},
      {"points belong to the start time before them",
       gbk,
       "[00:12.00][01:30.00]" + kNi + "[01:30.50]" + kHao,
       kNi + kHao,
       2,
       {12000, 90000},
       {{0, 0, 90000}, {2, 1, 90500}},
       {}},
      {"a GBK second byte '[' opens no tag",
       gbk,
       "[00:01.00]A\x81[00:02.00]B",
       "A\x81[00:02.00]B",
       12,
       {1000},
       {},
       {}},
      {"a GBK second byte ']' closes no group", gbk, "[ar:\x81]x]y", "y", 1, {}, {}, {}},
      {"a GBK lead byte at the end stays one byte",
       gbk,
       "[00:01.00]a\xC4",
       "a\xC4",
       2,
       {1000},
       {},
       {}},
      {"a GB18030 four-byte character is one",
       gbk,
       "[00:01.00]" + kGb4 + "[00:01.50]A",
       kGb4 + "A",
       2,
       {1000},
       {{0, 0, 1000}, {4, 1, 1500}},
       {}},
      {"UTF-8 characters",
       utf8,
       "[00:01.00]" + kNiUtf8 + "[00:01.50]" + kHaoUtf8,
       kNiUtf8 + kHaoUtf8,
       2,
       {1000},
       {{0, 0, 1000}, {3, 1, 1500}},
       {}},
      {"UTF-8 four-byte character",
       utf8,
       "[00:01.00]" + kSmileUtf8 + "[00:01.50]x",
       kSmileUtf8 + "x",
       2,
       {1000},
       {{0, 0, 1000}, {4, 1, 1500}},
       {}},
      {"a broken UTF-8 sequence stays one byte",
       utf8,
       "[00:01.00]\xE4[00:02.00]b",
       "\xE4"
       "b",
       2,
       {1000},
       {{0, 0, 1000}, {1, 1, 2000}},
       {}},
  };
  for (const LineRow& row : rows) {
    SCOPED_TRACE(row.name);
    const CLyricsTimingIndex::Line line = CLyricsTimingIndex::ReadLine(row.text, row.encoding);
    EXPECT_EQ(line.displayText, row.display);
    EXPECT_EQ(line.displayCharacters, row.characters);
    EXPECT_EQ(line.startTimesMs, row.startTimes);
    EXPECT_EQ(line.points, row.points);
    // A line is precise exactly when it has points. Several tags in front of the text, as in
    // [00:12.00][01:30.00]chorus, only repeat the line and do not make it precise.
    EXPECT_EQ(line.precise, !row.points.empty());
    EXPECT_EQ(line.endMs, row.endMs);
    // Read up to a number of characters, the display text is the start of the whole one.
    for (std::size_t most = 0; most <= row.characters; ++most) {
      // The limit is a number of characters, so a cut does not fall inside a multi-byte one: 你好 in
      // GBK, read up to 1, gives two bytes. A limit of 0 gives an empty text.
      const CLyricsTimingIndex::Line start =
          CLyricsTimingIndex::ReadLine(row.text, row.encoding, most);
      EXPECT_EQ(start.displayCharacters, most);
      EXPECT_EQ(line.displayText.substr(0, start.displayText.size()), start.displayText) << most;
      EXPECT_EQ(start.displayText.empty(), most == 0);
    }
    // The index finds the same start times without reading the whole line.
    const CLyricsTimingIndex index(row.text, row.encoding);
    EXPECT_EQ(index.LineCount(), 1u);
    std::vector<std::int64_t> indexed;
    for (const CLyricsTimingIndex::Entry& entry : index.Entries()) indexed.push_back(entry.timeMs);
    // A line's start times are sorted in a copy before the comparison, as the entries are ordered
    // by time and the tags of a line may be written in another order, like [01:00.00][00:05.00].
    std::vector<std::int64_t> sorted = line.startTimesMs;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(indexed, sorted);
  }
}

// Lines: 0 header, 1 one, 2 empty, 3 two, 4 a tag on its own, 5 untagged, 6 three.
const std::string kPerLineText =
    "[ti:Song]\r\n[00:01.00]one\r\n\r\n[00:03.00]two\r\n[00:05.00]\r\nno tag\r\n[00:07.50]three";

// Lines: 0 你好 with a closing tag, 1 世界 without one (the last line).
const std::string kPreciseText = "[00:01.00]" + kNi + "[00:01.50]" + kHao + "[00:02.00]\r\n" +
                                 "[00:02.50]" + kShi + "[00:03.00]" + kJie;

// LF line ends; line 1 starts before its first word.
const std::string kEnhancedText =
    "[00:01.00]<00:01.00>a <00:01.40>b <00:01.80>\n[00:02.00]<00:02.20>c <00:02.50>d\n";

// Lone CR line ends. Lines: 0 chorus at 12 s and 90 s, 1 verse, 2 also at 12 s, 3 intro at
// 60 s and 5 s.
const std::string kRepeatedText =
    "[00:12.00][01:30.00]chorus\r[00:20.00]verse\r[00:12.00]also at twelve\r"
    "[01:00.00][00:05.00]intro";

struct PositionRow {
  const char* name;
  // A pointer, because the test compares its address to choose the encoding. A row that points to
  // a copy of kEnhancedText would be read as GBK.
  const std::string* text;
  std::int64_t positionMs;
  // A line number counted from 0 over all lines of the text, with empty and untagged ones
  // included, and not the number of an entry.
  std::optional<std::size_t> current;
  std::optional<std::size_t> next;
};

TEST(LyricsTimingIndexTest, FindsTheCurrentAndTheNextLine) {
  const std::vector<PositionRow> rows = {
      {"per-line: before the start", &kPerLineText, -1, {}, 1},
      {"per-line: before the first tag", &kPerLineText, 999, {}, 1},
      {"per-line: at the first tag", &kPerLineText, 1000, 1, 3},
      {"per-line: just before the second", &kPerLineText, 2999, 1, 3},
      {"per-line: at the second", &kPerLineText, 3000, 3, 4},
      {"per-line: a tag on its own is current", &kPerLineText, 5000, 4, 6},
      {"per-line: at the last tag", &kPerLineText, 7500, 6, {}},
      {"per-line: long after the last", &kPerLineText, 100000000, 6, {}},
      {"precise: before", &kPreciseText, 0, {}, 0},
      {"precise: inside the first line", &kPreciseText, 1700, 0, 1},
      {"precise: after the first line's closing tag", &kPreciseText, 2200, 0, 1},
      {"precise: the last line", &kPreciseText, 2500, 1, {}},
      {"enhanced: first line", &kEnhancedText, 1500, 0, 1},
      {"enhanced: second line before its first word", &kEnhancedText, 2100, 1, {}},
      {"repeated: before", &kRepeatedText, 4999, {}, 3},
      {"repeated: at the later start of the intro", &kRepeatedText, 5000, 3, 2},
      {"repeated: of two lines at 12 s the later wins", &kRepeatedText, 12000, 2, 1},
      {"repeated: verse", &kRepeatedText, 20000, 1, 3},
      {"repeated: intro again", &kRepeatedText, 60000, 3, 0},
      {"repeated: chorus again", &kRepeatedText, 90000, 0, {}},
  };
  for (const PositionRow& row : rows) {
    SCOPED_TRACE(row.name);
    const auto encoding =
        row.text == &kEnhancedText ? TextEncodingKind::Utf8 : TextEncodingKind::Gbk;
    const CLyricsTimingIndex index(*row.text, encoding);
    EXPECT_EQ(index.CurrentLine(row.positionMs), row.current);
    EXPECT_EQ(index.NextLine(row.positionMs), row.next);
  }
}

TEST(LyricsTimingIndexTest, TextWithoutTimeTagsHasNoCurrentLine) {
  for (const std::string text : {"", "hello\r\nworld\r\n", "[ti:Song]\r\n[ar:Someone]"}) {
    SCOPED_TRACE(text);
    const CLyricsTimingIndex index(text, TextEncodingKind::Gbk);
    EXPECT_TRUE(index.Entries().empty());
    // A default Moment is the answer for neither a current nor a next line, and it must hold at
    // the start as well as at a late position.
    EXPECT_EQ(index.At(0), CLyricsTimingIndex::Moment{});
    EXPECT_EQ(index.At(1000000), CLyricsTimingIndex::Moment{});
  }
}

struct FillRow {
  const char* name;
  std::string text;
  TextEncodingKind encoding;
  std::int64_t positionMs;
  // In order: the bytes already sung, the byte where the running piece ends, the filled part of
  // that piece and the filled part of the whole line. Empty where no fill is to be drawn.
  std::optional<Fill> fill;
};

TEST(LyricsTimingIndexTest, FillsTheCurrentLine) {
  const auto gbk = TextEncodingKind::Gbk;
  const std::string repeated = "[00:12.00][01:30.00]" + kNi + "[00:12.50]" + kHao + "[00:13.00]";
  // The part of the line is counted in characters: halfway through the second of two it is (1 +
  // 0.5) / 2 = 0.75. A last piece without a closing tag fills for 1000 ms, so one starting at 3000
  // is half full at 3500, unless the next line starts sooner: from 1200 to 1600, half is at 1400.
  // A repeated line keeps its inner offsets, so 12750 and 90750, both 750 ms after a start, give
  // the same fill.
  const std::vector<FillRow> rows = {
      {"at the line's start", kPreciseText, gbk, 1000, Fill{0, 2, 0.0, 0.0}},
      {"half through the first character", kPreciseText, gbk, 1250, Fill{0, 2, 0.5, 0.25}},
      {"at the second character's tag", kPreciseText, gbk, 1500, Fill{2, 4, 0.0, 0.5}},
      {"half through the second", kPreciseText, gbk, 1750, Fill{2, 4, 0.5, 0.75}},
      {"after the closing tag", kPreciseText, gbk, 2200, Fill{2, 4, 1.0, 1.0}},
      {"the last piece of the text fills for the fixed time", kPreciseText, gbk, 3500,
       Fill{2, 4, 0.5, 0.75}},
      {"and then stays full", kPreciseText, gbk, 9000, Fill{2, 4, 1.0, 1.0}},
      {"the last piece ends when the next line starts", "[00:01.00]a[00:01.20]b\r\n[00:01.60]c",
       gbk, 1400, Fill{1, 2, 0.5, 0.75}},
      {"before the first word", kEnhancedText, TextEncodingKind::Utf8, 2100, Fill{0, 2, 0.0, 0.0}},
      {"word tags", kEnhancedText, TextEncodingKind::Utf8, 1600, Fill{2, 4, 0.5, 0.75}},
      {"characters, not bytes, in UTF-8",
       "[00:01.00]" + kNiUtf8 + "[00:02.00]" + kHaoUtf8 + "[00:03.00]", TextEncodingKind::Utf8,
       1500, Fill{0, 3, 0.5, 0.25}},
      {"a repeated line at its first start", repeated, gbk, 12750, Fill{2, 4, 0.5, 0.75}},
      {"a repeated line at its second start", repeated, gbk, 90750, Fill{2, 4, 0.5, 0.75}},
      {"not before the first tag", kPreciseText, gbk, 999, {}},
      {"not in a per-line line", kPerLineText, gbk, 3500, {}},
      {"not in a line with tags but no text", "[00:01.00]<00:01.00><00:01.50>", gbk, 1200, {}},
  };
  for (const FillRow& row : rows) {
    SCOPED_TRACE(row.name);
    const CLyricsTimingIndex index(row.text, row.encoding);
    const std::optional<Fill> fill = FillAt(index, row.text, row.positionMs);
    // ASSERT and not EXPECT, because the comparisons below read both values and need both to be
    // there.
    ASSERT_EQ(fill.has_value(), row.fill.has_value());
    if (fill) {
      EXPECT_EQ(fill->sungBytes, row.fill->sungBytes);
      EXPECT_EQ(fill->segmentEnd, row.fill->segmentEnd);
      EXPECT_NEAR(fill->segmentFraction, row.fill->segmentFraction, 1e-9);
      EXPECT_NEAR(fill->lineFraction, row.fill->lineFraction, 1e-9);
    }
  }
}

// Sweeps every millisecond: the fill of one occurrence never goes back and stays within its
// line, and the combined query agrees with the single ones.
TEST(LyricsTimingIndexTest, FillOnlyMovesForward) {
  // The added lines are the hard cases. In the first, b at 4300, c at 4200 and the closing tag at
  // 4100 run backwards in time. The second starts at 5000 and again at 6000, with an inner tag 400
  // ms after its first start.
  const std::string text = kPreciseText + "\r\n[00:04.00]a[00:04.30]b[00:04.20]c[00:04.10]\r\n" +
                           "[00:05.00][00:06.00]" + kNi + "[00:05.40]" + kHao;
  const CLyricsTimingIndex index(text, TextEncodingKind::Gbk);
  std::optional<std::size_t> entry;
  double lastFraction = 0.0;
  // Ends at 8000 so that the last start, at 6000, is followed for two seconds and its last piece
  // can fill up completely.
  for (std::int64_t position = 0; position < 8000; ++position) {
    SCOPED_TRACE(position);
    const CLyricsTimingIndex::Moment moment = index.At(position);
    EXPECT_EQ(moment.currentLine, index.CurrentLine(position));
    EXPECT_EQ(moment.nextLine, index.NextLine(position));
    EXPECT_EQ(moment.currentEntry, index.CurrentEntry(position));
    const std::optional<Fill> current = FillAt(index, text, position);
    // Before the first tag at 1000 there is no fill to check. The combined query has already been
    // compared with the single ones for these positions.
    if (!current) {
      continue;
    }
    const CLyricsTimingIndex::Fill& fill = *current;
    const std::string display =
        CLyricsTimingIndex::ReadLine(SplitLines(text)[*moment.currentLine], TextEncodingKind::Gbk)
            .displayText;
    // Strictly less, even when the line is done: a full line is told by fractions of 1.0 on its
    // last piece, as in Fill{2, 4, 1.0, 1.0}, and not by sungBytes reaching the end.
    EXPECT_LT(fill.sungBytes, fill.segmentEnd);
    EXPECT_LE(fill.segmentEnd, display.size());
    EXPECT_GE(fill.segmentFraction, 0.0);
    EXPECT_LE(fill.segmentFraction, 1.0);
    // Compares entries and not lines, since the last line follows itself at 6000. Its fill then
    // starts again from 0, which a comparison by line number would take for a step back.
    if (moment.currentEntry != entry) {
      entry = moment.currentEntry;
      lastFraction = 0.0;
    }
    EXPECT_GE(fill.lineFraction, lastFraction);
    EXPECT_LE(fill.lineFraction, 1.0);
    lastFraction = fill.lineFraction;
  }
}

// True when `at` lies between a CR and its LF. Both ends of the text are ruled out first, which
// keeps the two reads within the string.
bool SplitsALineBreak(const std::string& text, std::size_t at) {
  return at > 0 && at < text.size() && text[at - 1] == '\r' && text[at] == '\n';
}

// The line number is the count of lines up to `at`, less one. A prefix that ends in a line break
// also counts the empty line behind it, so the offset right after a break belongs to the new line.
std::size_t LineOf(const std::string& text, std::size_t at) {
  return SplitLines(std::string_view(text).substr(0, at)).size() - 1;
}

// Replaces bytes [begin, end) of `text` by `piece` and tells the index the lines that changed,
// counted as the editor counts its changed blocks: from the line of the change's start to the
// line of its end in the new text. False when the edit would join or split a CR LF pair, which
// the editor's paragraphs never do.
bool Edit(CLyricsTimingIndex& index, std::string& text, std::size_t begin, std::size_t end,
          const std::string& piece) {
  // Works on a copy, as the old text is still needed for its line count and for the checks below,
  // and must stay unchanged when the edit is refused.
  std::string edited = text;
  edited.replace(begin, end - begin, piece);
  if (SplitsALineBreak(text, begin) || SplitsALineBreak(text, end) ||
      SplitsALineBreak(edited, begin) || SplitsALineBreak(edited, begin + piece.size())) {
    return false;
  }
  const std::vector<std::string_view> lines = SplitLines(edited);
  // Taken from the new text, but it is the same number in the old one, because the bytes before
  // `begin` do not change.
  const std::size_t first = LineOf(edited, begin);
  const std::size_t changed = LineOf(edited, begin + piece.size()) - first + 1;
  const std::size_t removed = changed + SplitLines(text).size() - lines.size();
  index.ReplaceLines(
      first, removed,
      std::vector<std::string_view>(lines.begin() + static_cast<long>(first),
                                    lines.begin() + static_cast<long>(first + changed)));
  // Moved only after ReplaceLines, because the views in `lines` point into `edited`. The bytes of
  // a short string lie inside the string object itself, so views into it would not survive the
  // move.
  text = std::move(edited);
  return true;
}

void ExpectSameAsReadAfresh(const CLyricsTimingIndex& index, const std::string& text,
                            TextEncodingKind encoding) {
  // The expected state, built from the whole text. Both indexes come from the same class, so a
  // mistake they share would pass the first two checks; the comparison with the ReadLine results
  // at the end is there to catch it.
  const CLyricsTimingIndex fresh(text, encoding);
  EXPECT_EQ(index.LineCount(), fresh.LineCount());
  EXPECT_EQ(index.Entries(), fresh.Entries());
  // The start times the index keeps are the ones a full reading of each line finds.
  std::vector<CLyricsTimingIndex::Entry> read;
  const std::vector<std::string_view> lines = SplitLines(text);
  for (std::size_t line = 0; line < lines.size(); ++line) {
    for (const std::int64_t start :
         CLyricsTimingIndex::ReadLine(lines[line], encoding).startTimesMs) {
      // The casts are needed because a braced list allows no narrowing, and an entry holds 32-bit
      // numbers while start times have 64 bits.
      read.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(line)});
    }
  }
  // Ordered by time and then by line, which puts the later of two lines at one time last, where
  // CurrentLine finds it. Entries that agree in both are identical, so it does not matter that
  // std::sort is not stable.
  std::sort(read.begin(), read.end(), [](const auto& a, const auto& b) {
    return a.timeMs != b.timeMs ? a.timeMs < b.timeMs : a.line < b.line;
  });
  EXPECT_EQ(index.Entries(), read);
}

TEST(LyricsTimingIndexTest, FollowsEditsLineByLine) {
  // The offsets are bytes of kRepeatedText: the CR of the chorus line is at 26 and the verse line
  // starts at 27. So 26 to 27 removes just that line break, and a break typed at 30 falls inside
  // [00:20.00], which leaves two lines without a tag. Removing 0 to 10 takes the chorus's tag for
  // 12 s and leaves the one for 90 s.
  const struct {
    const char* name;
    std::size_t begin, end;
    std::string piece;
  } rows[] = {
      {"a character typed at the end", kRepeatedText.size(), kRepeatedText.size(), "x"},
      {"a tag written in front of a line", 27, 27, "[00:30.00]"},
      {"a tag taken out", 0, 10, ""},
      {"a line break typed inside a line", 30, 30, "\r"},
      {"two lines joined", 26, 27, ""},
      {"lines pasted in", 27, 27, "[00:01.00]a\r\n[00:02.00]b\r\n"},
      {"everything replaced", 0, kRepeatedText.size(), "[00:09.00]new\n[00:08.00]text"},
      {"everything removed", 0, kRepeatedText.size(), ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = kRepeatedText;
    CLyricsTimingIndex index(text, TextEncodingKind::Gbk);
    ASSERT_TRUE(Edit(index, text, row.begin, row.end, row.piece));
    ExpectSameAsReadAfresh(index, text, TextEncodingKind::Gbk);
    // 12000 is the time that two lines share in the unedited text, so a wrong order of equal times
    // after an edit would show here.
    EXPECT_EQ(index.CurrentLine(12000),
              CLyricsTimingIndex(text, TextEncodingKind::Gbk).CurrentLine(12000));
  }
}

// Many edits one after another, of every kind, each checked against the text read afresh.
TEST(LyricsTimingIndexTest, StaysTheSameAsReadAfreshOverManyEdits) {
  // Besides whole tags there are lone brackets and lone line end bytes, which may open, close or
  // break up whatever they land beside. Offsets are bytes, so an edit can also cut a character in
  // half; the edited and the fresh index must then read the remains alike.
  const std::vector<std::string> pieces = {"",
                                           "x",
                                           kNi,
                                           "\r\n",
                                           "\n",
                                           "\r",
                                           "[00:05.00]",
                                           "[01:00.00][00:02.00]",
                                           "<00:03.00>",
                                           "[ar:x]",
                                           "[",
                                           "]",
                                           "[00:07.50]" + kHao + "[00:08.00]",
                                           "[0:75.00]",
                                           "\r\n[00:04.00]y"};
  // A fixed seed makes the generator give the same numbers in each run, so a failing edit comes
  // back. It is not seeded again for the second encoding, which therefore gets other edits than
  // the first.
  std::mt19937 random(20261225);
  for (const TextEncodingKind encoding : {TextEncodingKind::Gbk, TextEncodingKind::Utf8}) {
    std::string text = kPreciseText + "\r\n" + kRepeatedText;
    CLyricsTimingIndex index(text, encoding);
    for (int edit = 0; edit < 2000; ++edit) {
      const std::size_t begin = std::uniform_int_distribution<std::size_t>(0, text.size())(random);
      // Up to 12 bytes are replaced, enough to take out a whole tag of ten like [00:05.00] or a
      // line break with text on both sides. A range that runs past the end is cut to the text's
      // size.
      const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 12)(random);
      const std::size_t end = std::min(text.size(), begin + length);
      const std::string& piece =
          pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
      // Kept for the failure message, as Edit overwrites `text`; the edit can then be repeated by
      // hand from the text it started from.
      const std::string before = text;
      // A refused edit has changed neither the text nor the index, so the next one simply goes on
      // from the same state.
      if (!Edit(index, text, begin, end, piece)) continue;
      SCOPED_TRACE(testing::Message() << "edit " << edit << " of \"" << before << "\"");
      ExpectSameAsReadAfresh(index, text, encoding);
      // Stops at the first failure: the later edits build on the same index, so one wrong entry
      // could be reported again after each of them.
      if (testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
