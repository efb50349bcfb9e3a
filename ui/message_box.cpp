#include "ui/message_box.h"

#include <QScreen>
#include <QShowEvent>

#include <algorithm>

CMessageBox::CMessageBox(Icon icon, const QString& caption, const QString& text,
                         StandardButtons buttons, QWidget* parent)
    : QMessageBox(icon, caption, QString(), buttons, parent) {
  setTextFormat(Qt::PlainText);
  setText(text);
}

void CMessageBox::showEvent(QShowEvent* event) {
  // QMessageBox takes its final size here and QDialog places it by a guessed window frame,
  // which leaves it off the middle wherever the real frame differs.
  QMessageBox::showEvent(event);
  if (event->spontaneous() || parentWidget() == nullptr) return;
  const QWidget* window = parentWidget()->window();
  QRect box = frameGeometry();
  box.moveCenter(window->frameGeometry().center());
  if (const QScreen* screen = window->screen()) {
    const QRect room = screen->availableGeometry();
    box.moveLeft(
        std::clamp(box.left(), room.left(), std::max(room.left(), room.right() - box.width() + 1)));
    box.moveTop(
        std::clamp(box.top(), room.top(), std::max(room.top(), room.bottom() - box.height() + 1)));
  }
  move(box.topLeft());
}
