#pragma once

#include <QToolBar>

// The playback bar: buttons, the position slider and the clock label. The slider is a child
// of this bar, so whoever routes the slider's input connects to it here.
class CSliderToolBar : public QToolBar {
  Q_OBJECT

 public:
  explicit CSliderToolBar(const QString& title, QWidget* parent = nullptr);
  ~CSliderToolBar() override;
};
