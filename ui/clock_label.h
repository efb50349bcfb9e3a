#pragma once

#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QRawFont>
#include <QTimer>

#include <array>
#include <functional>
#include <optional>

#include "ui/screen_refresh.h"

class QPaintEvent;
class QPainter;

// The play bar's clock. While playing its time changes a hundred times a second, more often
// than most screens show a new picture: a time set within the refresh that showed the one
// before it is painted with the next refresh instead, so that each refresh shows the newest
// time and no paint is wasted. text() is always the newest time.
//
// It paints a time from glyphs looked up once per font, where QLabel would lay the text out
// anew with every paint; the picture is the same as QLabel's.
class CClockLabel : public QLabel {
  Q_OBJECT

 public:
  explicit CClockLabel(const QString& text, QWidget* parent = nullptr);
  ~CClockLabel() override;

  void ShowTime(const QString& text);
  // What to paint under the text, instead of the parent painting behind the label: the label
  // then repaints alone.
  void SetBackdrop(std::function<QPixmap()> backdrop);

  // Milliseconds from now to just after the next refresh of the screen begins: a poll of the
  // position then gives each refresh one new time, painted at once. A screen that shows more
  // pictures than there are hundredths is given one poll per hundredth.
  int MsToNextRefresh();

  // How many paints drew the text from the looked-up glyphs rather than through QLabel.
  int GlyphPaints() const { return m_nGlyphPaints; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Glyph {
    quint32 index = 0;
    qreal advance = 0;
  };

  void PaintHeldTime();
  // Draws `text` as QLabel would, from the looked-up glyphs; false when one of its characters
  // is not among them, for QLabel to draw.
  bool DrawGlyphs(QPainter& painter, const QString& text);
  const Glyph* GlyphOf(QChar ch);
  void LoadFont();

  CScreenRefresh m_refresh;
  qint64 m_nPaintedRefresh = -1;
  // Paints the last time held back once no newer one comes, as when playback pauses.
  QTimer m_heldTime;
  std::function<QPixmap()> m_backdrop;

  // The glyphs of the characters a time is written with, in the label's font.
  bool m_bFontLoaded = false;
  QRawFont m_rawFont;
  qreal m_dAscent = 0;
  qreal m_dLineHeight = 0;
  std::array<std::optional<Glyph>, 128> m_glyphs;
  QList<quint32> m_vecIndexes;
  QList<QPointF> m_vecPositions;
  int m_nGlyphPaints = 0;
};
