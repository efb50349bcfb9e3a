/*
 * Checks the list of time marks read from a text, and the rewriting of a single tag to a new time.
 * CTimeTagMarks reads all lines once, keeps the marks in time order, answers queries for a time
 * window, and takes line edits through ReplaceLines without a full reread; each edit is compared
 * with an object built afresh from the edited text. RetimeTimeTagAt is tested on its own,
 * including that its edit can be reverted.
 */
#include "core/time_tag_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/tag_retime.h"

namespace {

using Mark = CTimeTagMarks::Mark;

struct MarksRow {
  const char* name;
  std::string line;
  std::vector<Mark> expected;
  TextEncodingKind encoding = TextEncodingKind::Gbk;
};

// A mark holds the time in milliseconds, the line number, the tag's byte offset in the line and
// whether it starts the line. Blanks, other groups and further tags in front do not stop a tag
// from being a start, but text does. A word tag never is one. In the last row the tag at offset 11
// comes first, because 8000 is less than 9000.
TEST(TimeTagMarksTest, ReadsEveryTagOfALineAndWhichStartIt) {
  const std::vector<MarksRow> rows = {
      {"one line tag", "[00:01.00]one", {{1000, 0, 0, true}}},
      {"repeated line, both start it",
       "[00:01.00][00:30.00]chorus",
       {{1000, 0, 0, true}, {30000, 0, 10, true}}},
      {"precise tags after the text are inner",
       "[00:01.00]o[00:01.20]n[00:01.40]e[00:01.60]",
       {{1000, 0, 0, true}, {1200, 0, 11, false}, {1400, 0, 22, false}, {1600, 0, 33, false}}},
      {"word tags are never line starts",
       "<00:02.00>word <00:02.50>two",
       {{2000, 0, 0, false}, {2500, 0, 15, false}}},
      {"blanks and other groups in front still start it",
       "  [ar:x][00:03.00]x",
       {{3000, 0, 8, true}}},
      {"a stray bracket is text", "[x[00:04.00]y", {{4000, 0, 2, false}}},
      {"not time tags", "[offset:+250][length:03:25] no tags", {}},
      {"GBK: a second byte that looks like a bracket is no tag",
       // 0x81 0x5B is one double-byte character whose second byte is "[".
       std::string("\x81[00:05.00]"),
       {}},
      {"UTF-8 text before an inner tag",
       "[00:06.00]\xE4\xBD\xA0[00:06.50]",
       {{6000, 0, 0, true}, {6500, 0, 13, false}},
       TextEncodingKind::Utf8},
      {"in time order, not text order",
       "[00:09.00]b<00:08.00>a",
       {{8000, 0, 11, false}, {9000, 0, 0, true}}},
  };
  for (const MarksRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CTimeTagMarks::ReadLine(row.line, 0, row.encoding), row.expected);
    EXPECT_EQ(CTimeTagMarks(row.line, row.encoding).Marks(), row.expected);
  }
}

// The window includes its start but not its end: 2000 to 3500 finds 2000 and 3000. A window that
// ends before it starts is empty. The blank line counts, which makes five lines.
TEST(TimeTagMarksTest, FindsTheMarksOfATimeWindow) {
  const CTimeTagMarks marks(
      "[00:01.00]a\r\n[00:02.00]b\r\n[00:03.00]c[00:03.50]\r\n\r\n[00:05.00]e",
      TextEncodingKind::Gbk);
  ASSERT_EQ(marks.LineCount(), 5U);
  const auto times = [&](std::int64_t from, std::int64_t to) {
    std::vector<std::uint32_t> found;
    for (const Mark& mark : marks.Between(from, to)) found.push_back(mark.timeMs);
    return found;
  };
  EXPECT_EQ(times(2000, 3500), (std::vector<std::uint32_t>{2000, 3000}));
  EXPECT_EQ(times(0, 100000), (std::vector<std::uint32_t>{1000, 2000, 3000, 3500, 5000}));
  EXPECT_EQ(times(5001, 9000), std::vector<std::uint32_t>{});
  EXPECT_EQ(times(3000, 1000), std::vector<std::uint32_t>{});
  EXPECT_EQ(marks.Between(3500, 3501).front().line, 2U);
}

// Splits a CR LF text into its lines.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = text.find("\r\n", begin);
    // Without a further break, end is npos and the length is huge; substr cuts it to the rest of
    // the text.
    lines.emplace_back(text.substr(begin, end - begin));
    if (end == std::string_view::npos) return lines;
    begin = end + 2;
  }
}

// Undoes Lines: the break goes between lines, with none after the last.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? "\r\n" : "") + lines[i];
  return text;
}

// From line first on, removed lines give way to the added ones; either side may be empty.
struct EditRow {
  const char* name;
  std::size_t first;
  std::size_t removed;
  std::vector<std::string> added;
};

TEST(TimeTagMarksTest, AnEditReadsOnlyItsLinesAndEndsAsAFreshRead) {
  const std::string before =
      "[00:01.00]a\r\n[00:02.00]b[00:02.50]\r\nplain\r\n[00:04.00]d\r\n<00:05.00>e";
  const std::vector<EditRow> rows = {
      {"a line retimed", 1, 1, {"[00:07.00]b[00:02.50]"}},
      {"a line inserted", 2, 0, {"[00:03.00]new"}},
      {"lines removed, the rest renumbered", 0, 2, {}},
      {"one line split in two", 3, 1, {"[00:04.00]", "d[00:06.00]"}},
      {"the last lines replaced", 3, 2, {"[00:00.50]z"}},
  };
  for (const EditRow& row : rows) {
    SCOPED_TRACE(row.name);
    CTimeTagMarks marks(before, TextEncodingKind::Gbk);
    std::vector<std::string> lines = Lines(before);
    // The same edit on a plain list of lines. Erasing first keeps row.first valid as the place to
    // insert.
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(row.first),
                lines.begin() + static_cast<std::ptrdiff_t>(row.first + row.removed));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(row.first), row.added.begin(),
                 row.added.end());
    marks.ReplaceLines(row.first, row.removed,
                       std::vector<std::string_view>(row.added.begin(), row.added.end()));
    const CTimeTagMarks fresh(Join(lines), TextEncodingKind::Gbk);
    EXPECT_EQ(marks.LineCount(), fresh.LineCount());
    EXPECT_EQ(marks.Marks(), fresh.Marks());
  }
}

struct RetimeRow {
  const char* name;
  std::string text;
  std::size_t index;
  std::int64_t ms;
  std::optional<std::string> expected;
  TextEncodingKind encoding = TextEncodingKind::Gbk;
};

// Sets an absolute time and rounds it to the digits the tag already has, where a nudge would add
// digits: 5237 ms becomes 5.24 in hundredths, and 5600 ms becomes 06 without a fraction. 3723450
// ms is 1:02:03.45 with an hours field and 62:03.45 without one.
TEST(RetimeTimeTagAtTest, RewritesTheTagInItsOwnFormat) {
  const std::vector<RetimeRow> rows = {
      {"hundredths", "x[00:01.00]y", 1, 5237, "x[00:05.24]y"},
      {"rounds half up", "[00:01.00]", 0, 5235, "[00:05.24]"},
      {"milliseconds kept", "[00:01.000]", 0, 65237, "[01:05.237]"},
      {"tenths", "[0:01.0]", 0, 65260, "[1:05.3]"},
      {"no fraction goes to the nearest second", "[00:01]", 0, 5600, "[00:06]"},
      {"hours kept", "[0:00:01.00]", 0, 3723450, "[1:02:03.45]"},
      {"word tag keeps its angle brackets", "a<00:01.00>b", 1, 2500, "a<00:02.50>b"},
      {"below zero is zero", "[00:01.00]", 0, -300, "[00:00.00]"},
      {"minutes count past an hour without an hours field", "[00:01.00]", 0, 3723450, "[62:03.45]"},
      {"no tag there", "[00:01.00]x", 3, 1000, std::nullopt},
      {"past the end", "[00:01.00]", 10, 1000, std::nullopt},
      {"GBK: inside a double-byte character", std::string("\x81[00:01.00]"), 1, 2000, std::nullopt},
  };
  for (const RetimeRow& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = row.text;
    const std::optional<TagEdit> edit = RetimeTimeTagAt(text, row.index, row.ms, row.encoding);
    ASSERT_EQ(edit.has_value(), row.expected.has_value());
    if (!edit) {
      EXPECT_EQ(text, row.text);
      continue;
    }
    EXPECT_EQ(text, *row.expected);
    // The edit taken back gives the text as it was.
    RevertTagEdit(text, *edit);
    EXPECT_EQ(text, row.text);
  }
}

}  // namespace
