/*
 * Checks that LineTimeAtOrAbove gives the first time tag, in milliseconds, of the line at a byte
 * offset or else of the nearest tagged line above, and nullopt when there is none.
 */
#include "core/line_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

TEST(LineTimeAtOrAboveTest, TakesTheLineOrTheNearestTaggedLineAbove) {
  const std::string text =
      "[ar:x]\r\n"               // 0..7
      "untagged\r\n"             // 8..17
      "[00:05.00]five\r\n"       // 18..33
      "[00:07.5]a[00:08.00]b\n"  // 34..55
      "\n"                       // 56
      "plain\r"                  // 57..62
      "<00:09.00>word\r\n"       // 63..78
      "[1:00:00]hour";           // 79..
  const struct {
    const char* name;
    // A byte offset into the text, chosen by the ranges noted beside its pieces, so changing a
    // piece's length moves the rows behind it. Caret 50 stands behind [00:08.00], yet 7500 is
    // expected, from the line's first tag.
    std::size_t caret;
    std::optional<std::int64_t> expected;
  } rows[] = {
      {"no tagged line up to the caret", 10, std::nullopt},
      {"metadata is no tag", 0, std::nullopt},
      {"a tagged line", 25, 5'000},
      {"the first tag of the line", 50, 7'500},
      {"an empty line uses the line above", 56, 7'500},
      {"a line after a lone CR", 60, 7'500},
      {"a word tag does not count", 70, 7'500},
      {"hours", 85, 3'600'000},
      {"past the end", 999, 3'600'000},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(LineTimeAtOrAbove(text, row.caret), row.expected);
  }
  EXPECT_EQ(LineTimeAtOrAbove("", 0), std::nullopt);
  // 0x81 0x5B is one GBK character, so the line holds no tag there; in UTF-8 it does.
  EXPECT_EQ(LineTimeAtOrAbove("\x81[00:01.00]", 5), std::nullopt);
  EXPECT_EQ(LineTimeAtOrAbove("\x81[00:01.00]", 5, TextEncodingKind::Utf8), 1'000);
}

}  // namespace
