#pragma once

#include <QObject>

#include <optional>

class QLabel;
class QStatusBar;
class QTimer;

// The Caps Lock, Num Lock and Scroll Lock panes at the right of the status bar. Each shows its
// text while the lock is on. Where the lock state cannot be read (no X11 display, for
// instance on the offscreen platform) the panes stay empty.
class CStatusIndicators : public QObject {
  Q_OBJECT

 public:
  struct LockKeys {
    bool bCaps = false;
    bool bNum = false;
    bool bScroll = false;
  };

  // Adds the three panes, in this order, to the right end of `statusBar`.
  explicit CStatusIndicators(QStatusBar* statusBar);
  ~CStatusIndicators() override;

  // The lock state as the display server reports it, or nothing where it cannot be read.
  static std::optional<LockKeys> ReadLockKeys();

  // Shows `keys` in the panes; nothing at all empties them.
  void Show(const std::optional<LockKeys>& keys);
  // Reads the lock state and shows it.
  void Refresh();

  QLabel* Pane(int id) const;

 private:
  QLabel* m_wndCaps;
  QLabel* m_wndNum;
  QLabel* m_wndScroll;
  QTimer* m_pTimer;
};
