#pragma once

#include <QObject>

#include <functional>

class CPlaybackController;
class QSlider;

// Turns the position slider's input into previews and seeks of the playback controller, in
// the terms of a trackbar's scroll codes: moving the thumb, stepping and paging preview; the
// end of a drag, of a click or of a key press seeks. Also stops playback when the window is
// asked to close. The slider's range is 0 to 100, a percentage of the length.
class CSliderRouter : public QObject {
  Q_OBJECT

 public:
  enum ScrollCode {
    TB_LINEUP = 0,
    TB_LINEDOWN = 1,
    TB_PAGEUP = 2,
    TB_PAGEDOWN = 3,
    TB_THUMBPOSITION = 4,
    TB_THUMBTRACK = 5,
    TB_TOP = 6,
    TB_BOTTOM = 7,
    TB_ENDTRACK = 8,
  };

  // `activeController` finds the controller of the active view; nullptr when there is none.
  CSliderRouter(QSlider& slider, std::function<CPlaybackController*()> activeController,
                QObject* parent = nullptr);
  CSliderRouter(QSlider& slider, CPlaybackController& controller, QObject* parent = nullptr);

  // The user let go of the slider after clicking or dragging on it.
  void OnSliderReleasedCapture();
  void OnHScroll(int nScrollCode);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnActionTriggered(int action);
  void EndScrolling();

  QSlider& m_slider;
  std::function<CPlaybackController*()> m_activeController;
  bool m_bMouseDown = false;
  bool m_bWheelEndPending = false;
};
