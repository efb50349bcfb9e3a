/*
 * Checks two ways of putting a given tag into a text in place of time tags already there.
 * ReplaceLeadingTimeTags swaps the whole run at a line's start and inserts the tag when there is
 * none, so it returns an edit in either case; ReplaceTimeTagAt swaps a single tag at an exact
 * index or does nothing. Both change the text in place, and the edit they return must take it back
 * through RevertTagEdit.
 */
#include "core/tag_replace.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Differs from the tags in the rows, so finding it in a result shows that it was inserted.
const std::string kTag = "[00:09.00]";

struct LeadingRow {
  const char* name;
  std::string text;
  std::size_t lineStart;
  std::string expected;
  std::string removed;
};

// The run consists of square-bracket time tags that touch each other; a blank, a word tag or
// another group ends it. When the line starts with no tag the run is empty, removed is "" and the
// new tag goes in front of the text.
TEST(ReplaceLeadingTimeTagsTest, ReplacesTheRunAtTheLineStart) {
  const std::vector<LeadingRow> rows = {
      {"one tag", "[00:01.00]a\r\nb", 0, "[00:09.00]a\r\nb", "[00:01.00]"},
      {"several tags", "[00:01.00][00:02.5][1:00:03]a", 0, "[00:09.00]a",
       "[00:01.00][00:02.5][1:00:03]"},
      {"a later line", "[00:01.00]a\r\n[00:02.00][00:03.00]b", 13, "[00:01.00]a\r\n[00:09.00]b",
       "[00:02.00][00:03.00]"},
      {"tags later in the line stay", "[00:01.00]a[00:02.00]b", 0, "[00:09.00]a[00:02.00]b",
       "[00:01.00]"},
      {"a blank ends the run", "[00:01.00] [00:02.00]a", 0, "[00:09.00] [00:02.00]a", "[00:01.00]"},
      {"no tag: inserted in front", "plain", 0, "[00:09.00]plain", ""},
      {"another group ends the run", "[ar:x][00:01.00]a", 0, "[00:09.00][ar:x][00:01.00]a", ""},
      {"a word tag ends the run", "[00:01.00]<00:01.00>a", 0, "[00:09.00]<00:01.00>a",
       "[00:01.00]"},
      {"an empty last line", "[00:01.00]a\r\n", 13, "[00:01.00]a\r\n[00:09.00]", ""},
      {"the end of the text", "a", 99, "a[00:09.00]", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = row.text;
    const TagEdit edit = ReplaceLeadingTimeTags(text, row.lineStart, kTag);
    EXPECT_EQ(text, row.expected);
    EXPECT_EQ(edit.removed, row.removed);
    EXPECT_EQ(edit.inserted, kTag);
    // For the row with lineStart 99, begin must come back as 1, the end of "a"; substr would throw
    // on a begin beyond the text.
    EXPECT_EQ(text.substr(edit.begin, kTag.size()), kTag);
    RevertTagEdit(text, edit);
    EXPECT_EQ(text, row.text);
  }
}

struct AtRow {
  const char* name;
  std::string text;
  std::size_t index;
  TextEncodingKind encoding;
  std::string expected;  // empty: nothing replaced
};

// The index must be the first byte of the tag and also the start of a character. After 0x81 the
// "[" at 1 is a second byte in GBK, so nothing is replaced, while in UTF-8 the same bytes give a
// tag at 1.
TEST(ReplaceTimeTagAtTest, ReplacesOnlyATagThatStartsThere) {
  constexpr TextEncodingKind kGbk = TextEncodingKind::Gbk;
  constexpr TextEncodingKind kUtf8 = TextEncodingKind::Utf8;
  const std::vector<AtRow> rows = {
      {"a tag at the index", "a[00:01.00]b", 1, kGbk, "a[00:09.00]b"},
      {"three digits", "a[00:01.456]b", 1, kGbk, "a[00:09.00]b"},
      {"hours", "[1:00:01]b", 0, kGbk, "[00:09.00]b"},
      {"only the one tag", "[00:01.00][00:02.00]b", 0, kGbk, "[00:09.00][00:02.00]b"},
      {"the index is inside the tag", "a[00:01.00]b", 2, kGbk, ""},
      {"the index is in front of the tag", "a[00:01.00]b", 0, kGbk, ""},
      {"another group", "[ar:x]b", 0, kGbk, ""},
      {"a word tag", "<00:01.00>b", 0, kGbk, ""},
      {"past the end", "[00:01.00]", 10, kGbk, ""},
      // 0x81 0x5B is one GBK character; its second byte is no "[".
      {"GBK second byte [", "\x81[00:01.00]", 1, kGbk, ""},
      {"after a GBK character", "\xC4\xE3[00:01.00]", 2, kGbk, "\xC4\xE3[00:09.00]"},
      {"the same byte in UTF-8 stands alone", "\x81[00:01.00]", 1, kUtf8, "\x81[00:09.00]"},
      {"after a UTF-8 character", "\xE4\xBD\xA0[00:01.00]", 3, kUtf8, "\xE4\xBD\xA0[00:09.00]"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string text = row.text;
    const std::optional<TagEdit> edit = ReplaceTimeTagAt(text, row.index, kTag, row.encoding);
    if (row.expected.empty()) {
      EXPECT_FALSE(edit.has_value());
      EXPECT_EQ(text, row.text);
      continue;
    }
    ASSERT_TRUE(edit.has_value());
    EXPECT_EQ(text, row.expected);
    EXPECT_EQ(edit->begin, row.index);
    RevertTagEdit(text, *edit);
    EXPECT_EQ(text, row.text);
  }
}

}  // namespace
