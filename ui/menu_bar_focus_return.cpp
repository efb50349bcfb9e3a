#include "ui/menu_bar_focus_return.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

CMenuBarFocusReturn::CMenuBarFocusReturn(QMenuBar* menuBar)
    : QObject(menuBar), m_pMenuBar(menuBar) {
  m_pMenuBar->installEventFilter(this);
  for (QAction* action : m_pMenuBar->actions()) Watch(action->menu());
}

void CMenuBarFocusReturn::Watch(QMenu* menu) {
  if (menu != nullptr) menu->installEventFilter(this);
}

bool CMenuBarFocusReturn::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pMenuBar) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        m_bOpenedByMouse = true;
        break;
      // A mnemonic (Alt+F) opens a menu from the keyboard.
      case QEvent::Shortcut:
        m_bOpenedByMouse = false;
        break;
      // So does a key in the bar's keyboard mode; an arrow key that an open menu passes on to
      // the bar only moves to the next menu.
      case QEvent::KeyPress:
        if (QApplication::activePopupWidget() == nullptr) m_bOpenedByMouse = false;
        break;
      case QEvent::ActionAdded:
        Watch(static_cast<QActionEvent*>(event)->action()->menu());
        break;
      default:
        break;
    }
    return false;
  }
  if (event->type() == QEvent::KeyPress && m_bOpenedByMouse &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // The menu closes and hands the focus to the bar while it handles this key.
    QMetaObject::invokeMethod(this, &CMenuBarFocusReturn::LeaveKeyboardMode, Qt::QueuedConnection);
  }
  return false;
}

void CMenuBarFocusReturn::LeaveKeyboardMode() {
  if (!m_pMenuBar->hasFocus()) return;
  // The bar's own way out of its keyboard mode, the second Esc, gives the focus back to the
  // widget that had it before the menu opened.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(m_pMenuBar, &escape);
}
