/*
 * Checks how time tags in lyric text are moved to nearby onsets, and how a single press time is.
 * SnapTimeTagsToOnsets returns a list of edits and a count of tags that stayed; Applied plays the
 * edits into a copy of the text so a row can compare the whole result. Combined turns the same
 * edits into one, which must give the same text and which CTagPressHistory must take back as a
 * single step. SnapPressTime follows the same idea for a time that is not in the text yet.
 */
#include "core/onset_snap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tag_press_history.h"

namespace {

// from and to are byte offsets into text, onsets are in milliseconds. moved and stayed together
// account for the tags the range touches; tags outside it are in neither count.
struct SnapRow {
  const char* name;
  std::string text;
  std::size_t from;
  std::size_t to;
  std::vector<std::int64_t> onsets;
  std::string expected;
  std::size_t moved;
  std::size_t stayed;
};

// Works on a copy, so the caller's text stays the one the edits' places were computed for.
std::string Applied(const std::string& text, const OnsetSnap& snap) {
  std::string result = text;
  // From the last, so the earlier edits' places still hold.
  for (auto edit = snap.edits.rbegin(); edit != snap.edits.rend(); ++edit) {
    ApplyTagEdit(result, *edit);
  }
  return result;
}

TEST(SnapTimeTagsToOnsetsTest, MovesEachTagToItsNearOnsetAndLeavesTheRest) {
  const std::string lines = "[00:01.00]one\r\n[00:02.00]two\r\n[00:03.00]three";
  // The reach is inclusive up to 150 ms: 3149 is 149 from 3000 and moves its tag, while 1151 and
  // 1849 are both 151 away and do not. A move rounds to the tag's own last digit, so 1006 gives
  // .01, but 1003 rounds back to .00 and counts as stayed. A tag with fewer than two fraction
  // digits gets two, as in 2444 turning 02.5 into 02.44.
  const std::vector<SnapRow> rows = {
      {"within reach, either side",
       lines,
       0,
       lines.size(),
       {1120, 1900, 3149},
       "[00:01.12]one\r\n[00:01.90]two\r\n[00:03.15]three",
       3,
       0},
      {"beyond 150 ms stays", lines, 0, lines.size(), {1151, 2000 - 151, 3000}, lines, 0, 3},
      {"the nearer of two onsets",
       lines,
       0,
       13,
       {900, 1040, 1100},
       "[00:01.04]one\r\n[00:02.00]two\r\n[00:03.00]three",
       1,
       0},
      {"only the tags in the range",
       lines,
       15,
       28,
       {1050, 2050, 3050},
       "[00:01.00]one\r\n[00:02.05]two\r\n[00:03.00]three",
       1,
       0},
      {"a tag the range starts inside counts",
       lines,
       20,
       22,
       {2050},
       "[00:01.00]one\r\n[00:02.05]two\r\n[00:03.00]three",
       1,
       0},
      {"no onsets at all", lines, 0, lines.size(), {}, lines, 0, 3},
      {"word tags, hours, milliseconds and no fraction keep their form",
       "[1:00:01.000]a<00:02.5>b[00:03]c",
       0,
       40,
       {3601120, 2444, 3078},
       "[1:00:01.120]a<00:02.44>b[00:03.08]c",
       3,
       0},
      {"rounded to the tag's last digit", "[00:01.00]x", 0, 11, {1006}, "[00:01.01]x", 1, 0},
      {"a tag already on its onset stays", "[00:01.00]x", 0, 11, {1003}, "[00:01.00]x", 0, 1},
      {"other groups are no tags",
       "[offset:+100][ar:x][00:01.00]y",
       0,
       40,
       {1100},
       "[offset:+100][ar:x][00:01.10]y",
       1,
       0},
  };
  for (const SnapRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Some rows pass a range end of 40 for a shorter text, so an end past the text has to be
    // accepted.
    const OnsetSnap snap = SnapTimeTagsToOnsets(row.text, row.from, row.to, COnsetList(row.onsets),
                                                kSnapCommandWithinMs, TextEncodingKind::Gbk);
    EXPECT_EQ(Applied(row.text, snap), row.expected);
    EXPECT_EQ(snap.Moved(), row.moved);
    EXPECT_EQ(snap.stayed, row.stayed);
  }
}

TEST(SnapTimeTagsToOnsetsTest, ASecondByteThatLooksLikeABracketIsNoTag) {
  // "\x81[" is one GBK character; the "[00:01.00]" after its lead byte is part of the text.
  const std::string text = "\x81[00:01.00]";
  // The onset at 1100 is within reach of 1000, so only the GBK reading of the bytes can keep the
  // edit list empty.
  const OnsetSnap snap =
      SnapTimeTagsToOnsets(text, 0, text.size(), COnsetList({1100}), 150, TextEncodingKind::Gbk);
  EXPECT_TRUE(snap.edits.empty());
}

TEST(SnapTimeTagsToOnsetsTest, OneCombinedEditTakenBackByTheHistoryAsOneStep) {
  const std::string before = "[00:01.00]one\r\n[00:02.00]two\r\n[00:03.00]three\r\n[00:04.00]x";
  // The range ends at 45, right after "three", so the tag at 47 is outside it. The second tag
  // stays because its nearest onset, 1100, is 900 away. The third goes to 2950, which is 50 away
  // against 100 for 3100.
  const OnsetSnap snap = SnapTimeTagsToOnsets(before, 0, 45, COnsetList({1100, 2950, 3100}),
                                              kSnapCommandWithinMs, TextEncodingKind::Gbk);
  ASSERT_EQ(snap.Moved(), 2U);
  // The combined edit spans the unmoved second tag as well, so that tag has to come through
  // unchanged.
  const TagEdit combined = snap.Combined(before);
  std::string after = before;
  ApplyTagEdit(after, combined);
  EXPECT_EQ(after, Applied(before, snap));

  CTagPressHistory history;
  const std::size_t lastLine = before.find("[00:04.00]");
  const TagEdit press{lastLine, {}, "[00:05.00]"};
  history.Record(before, press, lastLine, std::nullopt);
  std::string pressed = before;
  ApplyTagEdit(pressed, press);
  // Record is given the text as it was before the edit, so it comes ahead of ApplyTagEdit. The
  // combined edit was computed on the text without the press, but its places still hold because
  // the press went in behind it.
  history.Record(pressed, combined, 3, std::nullopt);
  ApplyTagEdit(pressed, combined);
  // A nudge of a tag after them, as the user may make in between, changes its length.
  pressed.replace(pressed.find("[00:04.00]"), 10, "[00:04.005]");

  std::optional<CTagPressHistory::TakeBack> back = history.TakeBackLast(pressed);
  ASSERT_TRUE(back.has_value());
  ApplyTagEdit(pressed, back->edit);
  EXPECT_EQ(pressed, "[00:01.00]one\r\n[00:02.00]two\r\n[00:03.00]three\r\n[00:05.00][00:04.005]x");
  // The 3 given to Record with the combined edit comes back with it; the press had its own value,
  // lastLine.
  EXPECT_EQ(back->insertion, 3U);
  // The press before it is next, as one tag.
  back = history.TakeBackLast(pressed);
  ASSERT_TRUE(back.has_value());
  ApplyTagEdit(pressed, back->edit);
  EXPECT_EQ(pressed, "[00:01.00]one\r\n[00:02.00]two\r\n[00:03.00]three\r\n[00:04.005]x");
}

TEST(SnapPressTimeTest, GoesToTheNearOnsetToTheHundredth) {
  const COnsetList onsets({1000, 2047});
  EXPECT_EQ(SnapPressTime(1060, onsets, kSnapPressWithinMs), 1000);
  // 2047 is 53 away and is rounded to 2050. In the next check 1000 is 81 away, out of reach, and
  // the press keeps 1081 without any rounding.
  EXPECT_EQ(SnapPressTime(2100, onsets, kSnapPressWithinMs), 2050);
  EXPECT_EQ(SnapPressTime(1081, onsets, kSnapPressWithinMs), 1081);
  EXPECT_EQ(SnapPressTime(500, COnsetList(), kSnapPressWithinMs), 500);
}

}  // namespace
