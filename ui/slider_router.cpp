#include "ui/slider_router.h"

#include "audio/playback_controller.h"

#include <QEvent>
#include <QKeyEvent>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

bool IsSliderKey(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

}  // namespace

CSliderRouter::CSliderRouter(QSlider& slider,
                             std::function<CPlaybackController*()> activeController,
                             QObject* parent)
    : QObject(parent), m_slider(slider), m_activeController(std::move(activeController)) {
  connect(&m_slider, &QAbstractSlider::actionTriggered, this, &CSliderRouter::OnActionTriggered);
  connect(&m_slider, &QAbstractSlider::sliderMoved, this,
          [this](int) { OnHScroll(TB_THUMBTRACK); });
  connect(&m_slider, &QAbstractSlider::sliderReleased, this, &CSliderRouter::EndScrolling);
  m_slider.installEventFilter(this);
}

CSliderRouter::CSliderRouter(QSlider& slider, CPlaybackController& controller, QObject* parent)
    : CSliderRouter(
          slider, [&controller] { return &controller; }, parent) {}

void CSliderRouter::OnSliderReleasedCapture() {
  if (CPlaybackController* controller = m_activeController()) {
    controller->SeekToPercent(static_cast<unsigned int>(std::max(0, m_slider.sliderPosition())));
  }
}

void CSliderRouter::OnHScroll(int nScrollCode) {
  CPlaybackController* controller = m_activeController();
  if (controller == nullptr) {
    return;
  }
  // The position comes from the slider itself, never from the signal that reported it.
  const auto percent = static_cast<unsigned int>(std::max(0, m_slider.sliderPosition()));
  switch (nScrollCode) {
    case TB_LINEUP:
    case TB_LINEDOWN:
    case TB_PAGEUP:
    case TB_PAGEDOWN:
    case TB_THUMBTRACK:
    case TB_TOP:
    case TB_BOTTOM:
      controller->PreviewPercent(percent);
      break;
    case TB_ENDTRACK:
      controller->SeekToPercent(percent);
      break;
    default:
      break;
  }
}

void CSliderRouter::EndScrolling() {
  OnHScroll(TB_ENDTRACK);
  OnSliderReleasedCapture();
}

void CSliderRouter::OnActionTriggered(int action) {
  // actionTriggered comes before the value moves, but sliderPosition() already holds the new
  // place, and that is what OnHScroll reads.
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      OnHScroll(TB_LINEDOWN);
      break;
    case QAbstractSlider::SliderSingleStepSub:
      OnHScroll(TB_LINEUP);
      break;
    case QAbstractSlider::SliderPageStepAdd:
      OnHScroll(TB_PAGEDOWN);
      break;
    case QAbstractSlider::SliderPageStepSub:
      OnHScroll(TB_PAGEUP);
      break;
    case QAbstractSlider::SliderToMinimum:
      OnHScroll(TB_TOP);
      break;
    case QAbstractSlider::SliderToMaximum:
      OnHScroll(TB_BOTTOM);
      break;
    case QAbstractSlider::SliderMove:
      // A drag reports itself through sliderMoved. A move with no button held is the mouse
      // wheel, which has no release of its own: the seek follows once the wheel event is done.
      if (!m_bMouseDown && !m_slider.isSliderDown()) {
        OnHScroll(TB_THUMBTRACK);
        if (!m_bWheelEndPending) {
          m_bWheelEndPending = true;
          QTimer::singleShot(0, this, [this] {
            m_bWheelEndPending = false;
            OnHScroll(TB_ENDTRACK);
          });
        }
      }
      break;
    default:
      break;
  }
}

bool CSliderRouter::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &m_slider) {
    return QObject::eventFilter(watched, event);
  }
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      m_bMouseDown = true;
      break;
    case QEvent::MouseButtonRelease:
      m_bMouseDown = false;
      // A click beside the thumb pages and never grabs it, so no sliderReleased follows; its
      // release ends the scrolling here. The page step has already moved the slider.
      if (m_slider.isEnabled() && !m_slider.isSliderDown()) {
        EndScrolling();
      }
      break;
    case QEvent::KeyRelease: {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Auto-repeat sends a release with every repeat; only the real one ends the scrolling.
      if (!key->isAutoRepeat() && IsSliderKey(key->key()) && m_slider.isEnabled()) {
        OnHScroll(TB_ENDTRACK);
      }
      break;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
