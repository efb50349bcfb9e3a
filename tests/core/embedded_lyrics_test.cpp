/*
 * Checks the way between lyrics text with time tags and a list of timed lines.
 * EmbeddedLyricsFromText turns a text into both forms, with its line ends written as LF, and
 * EmbeddedLyricsText gives one text back from whichever form it prefers. Two tables pin each
 * direction, and the last test chains the calls to show that times survive.
 */
#include "core/embedded_lyrics.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Failures show the lyrics, not their bytes.
void PrintTo(const EmbeddedLyrics::TimedLine& line, std::ostream* out) {
  *out << line.ms << ' ' << '"' << line.text << '"';
}
// Both printers stay outside the unnamed namespace, because GoogleTest finds PrintTo through the
// namespace of the printed type, here the global one.
void PrintTo(const EmbeddedLyrics& lyrics, std::ostream* out) {
  *out << '"' << lyrics.text << "\" +" << lyrics.timedLines.size() << " timed:";
  for (const EmbeddedLyrics::TimedLine& line : lyrics.timedLines) {
    *out << ' ';
    PrintTo(line, out);
  }
}

namespace {

using Lines = std::vector<EmbeddedLyrics::TimedLine>;

TEST(EmbeddedLyrics, TheTimesOfAnLrcTextAreTheTagsInFrontOfEachLine) {
  struct Row {
    const char* name;
    std::string text;
    std::string written;
    Lines lines;
  };
  // [01:02.03] is 62000 + 30 = 62030 ms. Each tag in front of a line yields its own entry with the
  // same words; tags further in drop out of the entry but stay in the text.
  const std::vector<Row> rows = {
      {"per line, CR LF",
       "[00:01.00]first\r\n[00:02.50]second\r\n",
       "[00:01.00]first\n[00:02.50]second\n",
       {{1000, "first"}, {2500, "second"}}},
      {"header lines and untagged lines give no time",
       "[ar:Someone]\n\nno time\n[01:02.03]sung",
       "[ar:Someone]\n\nno time\n[01:02.03]sung",
       {{62030, "sung"}}},
      {"a line sung twice",
       "[00:10.00][01:10.00]chorus\n",
       "[00:10.00][01:10.00]chorus\n",
       {{10000, "chorus"}, {70000, "chorus"}}},
      {"precise CJK: the tags inside are no times of their own",
       "[00:01.00]你[00:01.50]好[00:02.00]\n",
       "[00:01.00]你[00:01.50]好[00:02.00]\n",
       {{1000, "你好"}}},
      {"word tags and a lone CR",
       "[00:03.00]<00:03.00>la <00:03.40>la\r[00:04.00]x",
       "[00:03.00]<00:03.00>la <00:03.40>la\n[00:04.00]x",
       {{3000, "la la"}, {4000, "x"}}},
      {"a tag after the words is no line time", "words [00:05.00]\n", "words [00:05.00]\n", {}},
      {"hours and milliseconds", "[1:00:00.125]late\n", "[1:00:00.125]late\n", {{3600125, "late"}}},
      {"no text at all", "", "", {}},
  };
  for (const Row& row : rows) {
    const EmbeddedLyrics lyrics = EmbeddedLyricsFromText(row.text);
    EXPECT_EQ(lyrics.text, row.written) << row.name;
    EXPECT_EQ(lyrics.timedLines, row.lines) << row.name;
  }
}

TEST(EmbeddedLyrics, TheEditorGetsTheTextWhenItHoldsTagsElseTheTimedLines) {
  struct Row {
    const char* name;
    EmbeddedLyrics lyrics;
    std::string text;
  };
  // The third decimal is dropped: 62345 ms is written [01:02.34].
  const std::vector<Row> rows = {
      {"timed lines only", {"", {{1000, "一"}, {62345, "二"}}}, "[00:01.00]一\n[01:02.34]二\n"},
      {"text without tags loses to the timed lines",
       {"one\r\ntwo", {{500, "one"}, {900, "two"}}},
       "[00:00.50]one\n[00:00.90]two\n"},
      {"text with tags wins",
       {"[ti:x]\r\n[00:01.00]a\r\n", {{1000, "a"}}},
       "[ti:x]\n[00:01.00]a\n"},
      {"text alone, as it is", {"plain words\rmore", {}}, "plain words\nmore"},
      {"past an hour the minutes count on", {"", {{3723000, "long"}}}, "[62:03.00]long\n"},
      {"a break inside an entry keeps one line", {"", {{0, "a\r\nb"}}}, "[00:00.00]a b\n"},
  };
  for (const Row& row : rows) EXPECT_EQ(EmbeddedLyricsText(row.lyrics), row.text) << row.name;
}

TEST(EmbeddedLyrics, TimedLinesWrittenFromATextGiveItsTimesBack) {
  // The times are whole hundredths, so writing two decimals loses nothing. The doubly tagged line
  // comes back as two lines, at 8000 and 12000 ms.
  const std::string text =
      "[00:01.00]春眠不觉晓\n[00:04.20]处处闻啼鸟\n[00:08.00][00:12.00]夜来风雨声\n";
  EmbeddedLyrics timedOnly = EmbeddedLyricsFromText(text);
  // With the tagged text left in place it would win, and the timed lines would never be written.
  timedOnly.text.clear();
  const EmbeddedLyrics again = EmbeddedLyricsFromText(EmbeddedLyricsText(timedOnly));
  EXPECT_EQ(again.timedLines, timedOnly.timedLines);
}

}  // namespace
