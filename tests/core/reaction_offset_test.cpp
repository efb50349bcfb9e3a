/*
 * Checks that a press position is shifted back by the reaction offset without leaving the unsigned
 * 32-bit range, and that an offset is held between -500 and 500.
 */
#include "core/reaction_offset.h"

#include <gtest/gtest.h>

#include <limits>

TEST(ReactionOffsetTest, PressesMoveBackByTheOffsetButNeverBeforeTheStart) {
  struct Case {
    std::uint32_t position;
    std::int32_t offset;
    std::uint32_t expected;
  };
  // A plain unsigned 150 - 200 would wrap to a huge position, and the maximum plus 500 to a small
  // one; both stop at the edge instead.
  const Case cases[] = {
      {2000, 200, 1800},
      {2000, 0, 2000},
      {150, 200, 0},  // a press in the first moments would mean a time before the song
      {200, 200, 0},
      {1000, -120, 1120},  // an early presser gets later tags
      {std::numeric_limits<std::uint32_t>::max(), -500, std::numeric_limits<std::uint32_t>::max()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << " ms with " << c.offset << " ms");
    EXPECT_EQ(CompensatedPosition(c.position, c.offset), c.expected);
  }
}

TEST(ReactionOffsetTest, OffsetsOutsideTheRangeAreBroughtToItsEdge) {
  EXPECT_EQ(ClampReactionOffset(900), 500);
  EXPECT_EQ(ClampReactionOffset(-501), -500);
  EXPECT_EQ(ClampReactionOffset(120), 120);
  EXPECT_EQ(ClampReactionOffset(std::numeric_limits<std::int64_t>::min()), -500);
}
