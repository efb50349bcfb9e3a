#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QToolBar>

class QPainter;

// The playback bar: buttons, the position slider and the clock label. The slider is a child
// of this bar, so whoever routes the slider's input connects to it here.
class CSliderToolBar : public QToolBar {
  Q_OBJECT

 public:
  explicit CSliderToolBar(const QString& title, QWidget* parent = nullptr);
  ~CSliderToolBar() override;

  // This bar's background where `child` stands, as QToolBar::paintEvent draws it. A child
  // that paints it under itself looks as if it had no background, and repaints alone,
  // without the bar behind it. The last picture is kept while the bar and the place asked
  // for stay the same: the clock asks with every new time.
  QPixmap BackgroundUnder(const QWidget* child);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void DrawBackground(QPainter& painter, const QWidget* child);

  struct Background {
    QRect area;  // in this bar
    QSize barSize;
    QPoint barPos;
    qreal dpr = 0;
    qint64 paletteKey = 0;
    bool active = false;
    bool floating = false;
    QPixmap picture;
  };
  Background m_background;
};
