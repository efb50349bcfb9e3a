#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <cstdint>

// Steady-clock milliseconds as a window system on it stamps its events.
inline std::uint64_t StampOf(std::chrono::steady_clock::time_point moment) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count());
}

// Delivers a press and release of `key` to `target` as the platform delivers a key the user
// pressed at the moment `stamp` says: the shortcut question first, with that timestamp, then
// the key itself unless a shortcut took it. Handled now, however long ago the stamp is.
inline void PressStampedKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers,
                            std::uint64_t stamp) {
  if (qt_sendShortcutOverrideEvent(target, static_cast<ulong>(stamp), key, modifiers)) return;
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  press.setTimestamp(stamp);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  release.setTimestamp(stamp);
  QApplication::sendEvent(target, &release);
}
