#pragma once

#include <QMessageBox>

// The program's message box: its text is plain text, since it names files and quotes the
// system, and it stands in the middle of its parent's window.
class CMessageBox : public QMessageBox {
  Q_OBJECT

 public:
  CMessageBox(Icon icon, const QString& caption, const QString& text, StandardButtons buttons,
              QWidget* parent);

 protected:
  void showEvent(QShowEvent* event) override;
};
