/*
 * Turns a point size into whole pixels with integer arithmetic and builds the Songti font at that
 * height, for the dpi passed in.
 */
#include "ui/ui_fonts.h"

#include <QStringList>

int FontPixelHeight(int points, int dpi) {
  const long long scaled = static_cast<long long>(points) * dpi;
  // Division truncates toward zero, so half of 72 goes in with the sign: 960 gives 996 / 72 = 13,
  // and -960 gives -13.
  const long long half = 36;
  return static_cast<int>(scaled >= 0 ? (scaled + half) / 72 : (scaled - half) / 72);
}

QFont SongtiFont(int points, int dpi) {
  QFont font;
  font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                    QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                    QStringLiteral("Noto Serif CJK SC")});
  font.setPixelSize(FontPixelHeight(points, dpi));
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  return font;
}
