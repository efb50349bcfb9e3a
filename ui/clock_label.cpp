#include "ui/clock_label.h"

#include <QScreen>

namespace {

constexpr double kDefaultRefreshHz = 60.0;

}  // namespace

CClockLabel::CClockLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  m_since.start();
  m_heldTime.setSingleShot(true);
  connect(&m_heldTime, &QTimer::timeout, this, &CClockLabel::PaintHeldTime);
}

CClockLabel::~CClockLabel() = default;

qint64 CClockLabel::RefreshNow() const {
  const QScreen* shown = screen();
  const double hz =
      shown != nullptr && shown->refreshRate() > 1.0 ? shown->refreshRate() : kDefaultRefreshHz;
  return static_cast<qint64>(static_cast<double>(m_since.nsecsElapsed()) * hz / 1e9);
}

void CClockLabel::ShowTime(const QString& text) {
  const qint64 refresh = RefreshNow();
  if (refresh == m_nPaintedRefresh) {
    // Kept from painting until the next refresh; the text itself is set at once.
    setUpdatesEnabled(false);
    setText(text);
    // Longer than the poll that brings the next time, so that it only fires once they stop.
    m_heldTime.start(40);
    return;
  }
  m_heldTime.stop();
  setText(text);
  // Painting again also paints whatever was held back.
  if (!updatesEnabled()) setUpdatesEnabled(true);
  m_nPaintedRefresh = refresh;
}

void CClockLabel::PaintHeldTime() {
  setUpdatesEnabled(true);
  m_nPaintedRefresh = RefreshNow();
}
