#pragma once

#include <QObject>

class QMenu;
class QMenuBar;

// A menu opened with the mouse and closed with Esc leaves Qt's menu bar in its keyboard mode:
// the bar holds the focus with no title lit, so the editor shows no caret and takes no keys
// until a second Esc. Someone who opened the menu with the mouse is done with it, so the focus
// goes straight back to where it was. A menu opened from the keyboard keeps the usual walk
// back to the bar.
class CMenuBarFocusReturn : public QObject {
  Q_OBJECT

 public:
  // Watches `menuBar` and the menus it holds now or later; lives as long as the bar.
  explicit CMenuBarFocusReturn(QMenuBar* menuBar);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Watch(QMenu* menu);
  void LeaveKeyboardMode();

  QMenuBar* m_pMenuBar;
  bool m_bOpenedByMouse = false;
};
