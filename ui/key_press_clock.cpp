#include "ui/key_press_clock.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "core/press_time.h"

CKeyPressClock::CKeyPressClock(QObject* parent) : QObject(parent) {
  QCoreApplication::instance()->installEventFilter(this);
}

CKeyPressClock::~CKeyPressClock() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

std::optional<CKeyPressClock::TimePoint> CKeyPressClock::PressTime(const QKeyEvent& event) {
  const TimePoint now = std::chrono::steady_clock::now();
  const std::int64_t nowMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::optional<std::int64_t> age = PressAgeMs(event.timestamp(), nowMs);
  if (!age) return std::nullopt;
  return now - std::chrono::milliseconds(*age);
}

std::optional<CKeyPressClock::TimePoint> CKeyPressClock::CommandPressTime() const {
  return m_eState == EState::ShortcutRunning ? m_pressTime : std::nullopt;
}

bool CKeyPressClock::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    // Before a shortcut fires, the focus widget is asked whether it wants the key itself; that
    // question carries the key's timestamp, the shortcut event after it does not. The window
    // may be asked before its focus widget: the same press, the same time.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
      m_pressTime = PressTime(*static_cast<QKeyEvent*>(event));
      m_eState = EState::KeySeen;
      break;
    case QEvent::Shortcut:
      m_eState = m_eState == EState::KeySeen ? EState::ShortcutRunning : EState::None;
      break;
    default:
      // Anything else delivered means the press is over: its command has run.
      m_eState = EState::None;
      break;
  }
  return QObject::eventFilter(watched, event);
}
