/*
 * Checks the conversion of point sizes to whole pixels, points × dpi / 72, and the families, size
 * and style of the font made with SongtiFont.
 */
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

#include "ui/ui_fonts.h"

namespace {

TEST(FontPixelHeightTest, RoundsToTheNearestPixel) {
  struct Row {
    int points, dpi, pixels;
  };
  // The last two rows fix the rounding rule: 1 × 36 / 72 = 0.5 gives 1, and a negative size keeps
  // its sign, -13.33 giving -13.
  for (const Row& row : std::vector<Row>{
           {10, 96, 13},   // 13.33
           {10, 120, 17},  // 16.67
           {9, 96, 12},
           {10, 72, 10},
           {9, 120, 15},
           {10, 144, 20},
           {1, 36, 1},  // exactly one half rounds away from zero
           {-10, 96, -13},
       }) {
    SCOPED_TRACE(testing::Message() << row.points << " pt at " << row.dpi);
    EXPECT_EQ(FontPixelHeight(row.points, row.dpi), row.pixels);
  }
}

TEST(SongtiFontTest, NamesSongtiFirstWithChineseFallbacks) {
  const QFont font = SongtiFont(9, 96);
  ASSERT_GE(font.families().size(), 2);
  EXPECT_EQ(font.families().front().toStdString(), "宋体");
  EXPECT_TRUE(font.families().contains(QStringLiteral("WenQuanYi Micro Hei")));
  // 9 × 96 / 72 = 12.
  EXPECT_EQ(font.pixelSize(), 12);
  EXPECT_EQ(font.weight(), QFont::Normal);
  EXPECT_FALSE(font.italic() || font.underline() || font.strikeOut());
}

}  // namespace
