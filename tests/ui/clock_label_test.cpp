/*
 * Checks that CClockLabel paints pixel for pixel what a plain QLabel with the same set-up paints.
 * Both labels go through SetUpAsClock, are grabbed as images by Picture and compared.
 * GlyphPaints() adds what the images cannot show: whether the clock label drew the text in its own
 * way or left it to QLabel.
 */
#include "ui/clock_label.h"

#include <QImage>
#include <QLabel>
#include <QPalette>

#include <gtest/gtest.h>

#include <vector>

#include "ui/ui_fonts.h"

namespace {

// A label set up as the play bar's clock is.
template <typename Label>
void SetUpAsClock(Label& label, const QString& text) {
  label.setText(text);
  label.setAlignment(Qt::AlignCenter);
  label.setTextFormat(Qt::PlainText);
  label.setFont(SongtiFont(9, label.logicalDpiY()));
  // The size hint depends on the text and font, so the height can only be fixed after both are
  // set.
  label.setFixedSize(100, label.sizeHint().height());
}

QImage Picture(QLabel& label) { return label.grab().toImage(); }

// The top left pixel stands for the background, so the text must not reach that corner. An image
// without pixels has no ink.
bool HasInk(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != image.pixel(0, 0)) return true;
    }
  }
  return false;
}

TEST(ClockLabelTest, PaintsEveryTimeExactlyAsAPlainLabelWould) {
  const std::vector<const char*> texts = {"0:00.00/00:00.00", "0:01.01/1:00.00",
                                          "10:11.11/59:59.99", "53:20.00/40:00.00",
                                          "1:42.70/3:25.40", "9:59.99/10:00.00", "",
                                          // Not the characters of a time: these are left to QLabel.
                                          "歌词 0:01.00"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    CClockLabel clock(QString::fromUtf8(text));
    QLabel plain;
    SetUpAsClock(clock, QString::fromUtf8(text));
    SetUpAsClock(plain, QString::fromUtf8(text));
    ASSERT_EQ(clock.size(), plain.size());
    EXPECT_EQ(Picture(clock), Picture(plain));
    // Two blank pictures would also be equal, so this makes sure that something was painted, and
    // nothing for the empty text.
    EXPECT_EQ(HasInk(Picture(clock)), *text != '\0');
    const bool timeLike = *text != '\0' && QString::fromUtf8(text).at(0).isDigit();
    EXPECT_EQ(clock.GlyphPaints() > 0, timeLike);
  }
}

TEST(ClockLabelTest, PaintsLikeAPlainLabelInEveryColourGroupAndFont) {
  CClockLabel clock{QString()};
  QLabel plain;
  SetUpAsClock(clock, QStringLiteral("3:25.40/3:25.40"));
  SetUpAsClock(plain, QStringLiteral("3:25.40/3:25.40"));
  QPalette palette;
  palette.setColor(QPalette::Active, QPalette::WindowText, Qt::darkBlue);
  palette.setColor(QPalette::Inactive, QPalette::WindowText, Qt::darkGreen);
  palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
  clock.setPalette(palette);
  plain.setPalette(palette);
  EXPECT_EQ(Picture(clock), Picture(plain)) << "hidden";
  clock.show();
  plain.show();
  // In an active window the Inactive colour would go untested.
  ASSERT_FALSE(clock.isActiveWindow());
  EXPECT_EQ(Picture(clock), Picture(plain)) << "shown in a window that is not active";
  clock.setEnabled(false);
  plain.setEnabled(false);
  EXPECT_EQ(Picture(clock), Picture(plain)) << "disabled";
  // A new font is looked up anew.
  QFont larger = SongtiFont(14, clock.logicalDpiY());
  clock.setFont(larger);
  plain.setFont(larger);
  clock.setFixedSize(160, clock.sizeHint().height());
  plain.setFixedSize(160, plain.sizeHint().height());
  EXPECT_EQ(Picture(clock), Picture(plain)) << "larger font";
  // One for each grab of the clock above: hidden, inactive, disabled and larger font.
  EXPECT_EQ(clock.GlyphPaints(), 4);
}

}  // namespace
