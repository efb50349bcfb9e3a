/*
 * Turns the screen's refresh rate into an interval in nanoseconds and passes it, with the steady
 * clock's time, to the refresh schedule functions.
 */
#include "ui/screen_refresh.h"

#include <QScreen>
#include <QWidget>

#include <chrono>
#include <cmath>

#include "core/refresh_schedule.h"

namespace {

// Where no screen tells its rate, as under a virtual X server.
constexpr double kDefaultRefreshHz = 60.0;

// A steady clock never goes back, even when the system time is set.
qint64 SteadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

CScreenRefresh::CScreenRefresh(const QWidget& widget) : m_widget(widget) { LookUpInterval(); }

void CScreenRefresh::LookUpInterval() {
  const QScreen* shown = m_widget.screen();
  // A rate of 1 Hz or less counts as unknown. At 60 Hz the interval becomes 16,666,667 ns.
  const double hz =
      shown != nullptr && shown->refreshRate() > 1.0 ? shown->refreshRate() : kDefaultRefreshHz;
  m_nIntervalNs = std::llround(1e9 / hz);
}

qint64 CScreenRefresh::Now() const { return RefreshIndex(SteadyNowNs(), m_nIntervalNs); }

int CScreenRefresh::MsToNextPoll() const { return ClockPollDelayMs(SteadyNowNs(), m_nIntervalNs); }
