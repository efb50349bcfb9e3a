#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <functional>
#include <optional>

class QLabel;
class QStatusBar;

// The Caps Lock, Num Lock and Scroll Lock panes at the right of the status bar. Each shows its
// text while the lock is on. Where the lock state cannot be read (no X11 display, for
// instance on the offscreen platform) the panes stay empty.
class CStatusIndicators : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  struct LockKeys {
    bool bCaps = false;
    bool bNum = false;
    bool bScroll = false;
  };
  using LockKeyReader = std::function<std::optional<LockKeys>()>;

  // Adds the three panes, in this order, to the right end of `statusBar`. The state comes from
  // `readLockKeys`, read again whenever the display server reports a change of the keyboard's
  // state and whenever the program becomes active.
  explicit CStatusIndicators(QStatusBar* statusBar, LockKeyReader readLockKeys = &ReadLockKeys);
  ~CStatusIndicators() override;

  // The lock state as the display server reports it, or nothing where it cannot be read.
  static std::optional<LockKeys> ReadLockKeys();

  // Shows `keys` in the panes; nothing at all empties them.
  void Show(const std::optional<LockKeys>& keys);
  // Reads the lock state and shows it.
  void Refresh();

  QLabel* Pane(int id) const;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  QLabel* m_wndCaps;
  QLabel* m_wndNum;
  QLabel* m_wndScroll;
  LockKeyReader m_readLockKeys;
  int m_nXkbEventBase = -1;  // the X server's first XKB event code; -1 without XKB
};
