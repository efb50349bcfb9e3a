#pragma once

#include <QObject>

#include <chrono>
#include <optional>

class QKeyEvent;

// When the key behind the command now running went down. A command bound to a QAction learns
// nothing of the key event that triggered it, and a window busy laying out text may handle a
// press long after it was made; this filter on the application sees the key event the shortcut
// comes from and keeps its timestamp for the command.
class CKeyPressClock : public QObject {
  Q_OBJECT

 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  explicit CKeyPressClock(QObject* parent = nullptr);
  ~CKeyPressClock() override;

  // The moment of the key press that triggered the shortcut being handled now; none while the
  // command came from elsewhere (a menu, a button, a script) or the event's clock is not the
  // steady one.
  std::optional<TimePoint> CommandPressTime() const;

  // The moment `event` was made on the steady clock, where its timestamp can be read on it.
  static std::optional<TimePoint> PressTime(const QKeyEvent& event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class EState { None, KeySeen, ShortcutRunning };
  EState m_eState = EState::None;
  std::optional<TimePoint> m_pressTime;
};
