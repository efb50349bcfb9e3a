/*
 * Checks how a text is cut into lines at CR LF, LF and lone CR, both by looking up the line around
 * a byte index and by splitting the whole text.
 */
#include "core/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An index on a break belongs to the line that the break ends, and the line's end leaves the break
// out: in "ab\r\ncd", index 3 gives 0 to 2. An index of 60 counts as the end, 6.
TEST(TextLinesTest, FindsTheLineOfAnIndex) {
  const struct {
    const char* name;
    std::string text;
    std::size_t index, start, end;
  } rows[] = {
      {"first line", "ab\r\ncd", 1, 0, 2},
      {"on the CR", "ab\r\ncd", 2, 0, 2},
      {"on the LF of CR LF", "ab\r\ncd", 3, 0, 2},
      {"after CR LF", "ab\r\ncd", 4, 4, 6},
      {"the end of the text", "ab\r\ncd", 6, 4, 6},
      {"past the end", "ab\r\ncd", 60, 4, 6},
      {"LF", "ab\ncd", 3, 3, 5},
      {"on a lone LF", "ab\ncd", 2, 0, 2},
      {"lone CR", "ab\rcd", 3, 3, 5},
      {"empty line of CR LF", "ab\r\n\r\ncd", 4, 4, 4},
      {"LF then CR is two breaks", "ab\n\rcd", 3, 3, 3},
      {"empty text", "", 0, 0, 0},
      {"text ending in a break", "ab\r\n", 4, 4, 4},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(LineStartAt(row.text, row.index), row.start);
    EXPECT_EQ(LineEndAt(row.text, row.index), row.end);
  }
}

// Line numbers are the editor's paragraphs, so that the preview's line is the editor's block.
TEST(TextLinesTest, SplitsAtEveryKindOfBreak) {
  // A text has one line more than it has breaks, so the empty text is one empty line. CR LF counts
  // as one break, but LF CR as two.
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string_view> lines;
  } rows[] = {
      {"CR LF, LF and lone CR", "a\r\nbb\ncc\rd", {"a", "bb", "cc", "d"}},
      {"a break at the end leaves an empty line", "a\r\n", {"a", ""}},
      {"CR then CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"LF then CR is two breaks", "a\n\rb", {"a", "", "b"}},
      {"empty text", "", {""}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SplitLines(row.text), row.lines);
  }
}

}  // namespace
