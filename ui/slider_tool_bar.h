#pragma once

#include <QToolBar>

class QPaintEvent;

// The playback bar: buttons, the position slider and the clock label. The slider is a child
// of this bar, so whoever routes the slider's input connects to it here.
class CSliderToolBar : public QToolBar {
  Q_OBJECT

 public:
  explicit CSliderToolBar(const QString& title, QWidget* parent = nullptr);
  ~CSliderToolBar() override;

  // `child` gets this bar's background painted under it, as its own: it then repaints alone,
  // without the bar behind it, and still looks as if it had none.
  void PaintBackgroundUnder(QWidget* child);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
