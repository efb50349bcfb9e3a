/*
 * Checks the way from tagged lyric text to subtitle files. SubtitleCuesOf turns tags into cues
 * with a start, an end, the plain text and, for lines tagged within, timed units. The writers then
 * format cues as SRT or ASS, and are tested with cues written by hand, so a fault in parsing
 * doesn't show up there. KaraokeSum adds up the durations in an ASS line to compare them with the
 * line's length.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "core/subtitle_cues.h"
#include "core/subtitle_writers.h"

namespace {

using Units = std::vector<SubtitleUnit>;

struct CueRow {
  const char* name;
  std::string text;
  std::vector<SubtitleCue> expected;
};

TEST(SubtitleCuesTest, TimesEachLineFromItsTag) {
  // A line ends at the first later start, at most ten seconds after its own, unless it carries an
  // end tag of its own. So 1000 with a next tag at 30000 ends at 11000, and two lines at 1000 both
  // end at 2000, not at each other's start. A repeated line with units has them shifted: the
  // second unit at 10500 is 500 after its line, so for the repeat at 30000 it becomes 30500. Units
  // hold absolute times, and joined together they give the cue's text.
  const std::vector<CueRow> rows = {
      {"per line: to the next line's tag, the last for ten seconds",
       "[00:01.00]one\r\n[00:03.50]two\r\n",
       {{1000, 3500, "one", {}}, {3500, 13500, "two", {}}}},
      {"a gap longer than ten seconds ends the line early",
       "[00:01.00]one\n[00:30.00]two",
       {{1000, 11000, "one", {}}, {30000, 40000, "two", {}}}},
      {"precise CJK: units and the end tag",
       "[00:01.00]我[00:01.40]们[00:01.90]\r\n[00:05.00]走",
       {{1000, 1900, "我们", Units{{"我", 1000}, {"们", 1400}}}, {5000, 15000, "走", {}}}},
      {"precise Latin: each word keeps the space after it, the last none",
       "[00:05.10]Hold [00:05.60]me [00:06.00]tight [00:06.80]\n[00:09.00]x",
       {{5100, 6800, "Hold me tight", Units{{"Hold ", 5100}, {"me ", 5600}, {"tight", 6000}}},
        {9000, 19000, "x", {}}}},
      {"word-tagged UTF-8",
       "[00:02.00]<00:02.00>Ça <00:02.50>va <00:03.00>très<00:03.40>",
       {{2000, 3400, "Ça va très", Units{{"Ça ", 2000}, {"va ", 2500}, {"très", 3000}}}}},
      {"repeated tags: one cue for each, in the order sung",
       "[00:10.00][00:30.00]chorus\n[00:20.00]verse",
       {{10000, 20000, "chorus", {}}, {20000, 30000, "verse", {}}, {30000, 40000, "chorus", {}}}},
      {"a repeated precise line replays its units",
       "[00:10.00][00:30.00]la[00:10.50]la[00:11.00]",
       {{10000, 11000, "lala", Units{{"la", 10000}, {"la", 10500}}},
        {30000, 31000, "lala", Units{{"la", 30000}, {"la", 30500}}}}},
      {"empty lines and a tag on its own end the line before, show nothing",
       "[00:01.00]one\n\n[00:02.00]\n[00:04.00]  two  ",
       {{1000, 2000, "one", {}}, {4000, 14000, "two", {}}}},
      {"lines without tags make no cue",
       "title\n[00:01.00]one\nnot timed\n",
       {{1000, 11000, "one", {}}}},
      {"lines that start together end together",
       "[00:01.00]a\n[00:01.00]b\n[00:02.00]c",
       {{1000, 2000, "a", {}}, {1000, 2000, "b", {}}, {2000, 12000, "c", {}}}},
      {"no tags at all", "just text\n", {}},
  };
  for (const CueRow& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<SubtitleCue> cues = SubtitleCuesOf(row.text);
    // Stops here on a different count, since the loop indexes both lists by the same i.
    ASSERT_EQ(cues.size(), row.expected.size());
    for (std::size_t i = 0; i < cues.size(); ++i) {
      EXPECT_EQ(cues[i].startMs, row.expected[i].startMs) << i;
      EXPECT_EQ(cues[i].endMs, row.expected[i].endMs) << i;
      EXPECT_EQ(cues[i].text, row.expected[i].text) << i;
      EXPECT_EQ(cues[i].units, row.expected[i].units) << i;
    }
  }
}

TEST(SubtitleWritersTest, SrtNumbersTheCues) {
  // 3723456 ms is 1 h, 2 min, 3 s and 456 ms, so each field of the time is checked with its own
  // value.
  const std::vector<SubtitleCue> cues = {{1230, 3400, "我们", {}}, {3723456, 3725000, "x", {}}};
  EXPECT_EQ(FormatSrtSubtitles(cues),
            "1\n00:00:01,230 --> 00:00:03,400\n我们\n\n"
            "2\n01:02:03,456 --> 01:02:05,000\nx\n\n");
}

// The sum of the {\k} durations of one Dialogue line.
int KaraokeSum(const std::string& dialogue) {
  int sum = 0;
  for (std::size_t at = dialogue.find("{\\k"); at != std::string::npos;
       at = dialogue.find("{\\k", at + 1)) {
    // Skips the three characters of the code; stoi reads the digits and stops at the closing
    // brace.
    sum += std::stoi(dialogue.substr(at + 3));
  }
  return sum;
}

TEST(SubtitleWritersTest, AssKaraokeDurationsAddUpToTheLine) {
  struct Row {
    const char* name;
    SubtitleCue cue;
    std::string dialogue;
  };
  // ASS times are in hundredths, and the points in time are rounded, not the durations. 1004, 1496
  // and 2996 become 100, 150 and 300, so the units last 50 and 150 and fill the line's 200.
  // Rounding the durations 492 and 1500 would give 49 + 150 = 199 and drift from the line. In the
  // waiting row, the 300 ms before the first unit become an empty {\k30}.
  const std::vector<Row> rows = {
      {"per line",
       {1000, 3500, "one", {}},
       "Dialogue: 0,0:00:01.00,0:00:03.50,Default,,0,0,0,,one"},
      {"units on the centisecond grid",
       {1004, 2996, "我们", Units{{"我", 1004}, {"们", 1496}}},
       "Dialogue: 0,0:00:01.00,0:00:03.00,Default,,0,0,0,,{\\k50}我{\\k150}们"},
      {"singing that starts after the line waits in an empty unit",
       {1000, 2000, "ab", Units{{"a", 1300}, {"b", 1600}}},
       "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\\k30}{\\k30}a{\\k40}b"},
      {"the format's own codes in the lyrics",
       {0, 1000, "{a}\\N", {}},
       "Dialogue: 0,0:00:00.00,0:00:01.00,Default,,0,0,0,,\uFF5Ba\uFF5D\uFF3CN"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string ass = FormatAssSubtitles({row.cue}, "Song");
    const std::size_t at = ass.find("Dialogue: ");
    ASSERT_NE(at, std::string::npos);
    // Only the Dialogue line is compared; what the writer puts before it is left out.
    const std::string dialogue = ass.substr(at, ass.find('\n', at) - at);
    EXPECT_EQ(dialogue, row.dialogue);
    if (!row.cue.units.empty()) {
      // Adding 5 before dividing by 10 rounds to the nearest hundredth, the same way the start and
      // end are rounded. A cue without units has no durations to add, so it skips this check.
      EXPECT_EQ(KaraokeSum(dialogue), (row.cue.endMs + 5) / 10 - (row.cue.startMs + 5) / 10);
    }
  }
}

}  // namespace
