#pragma once

#include <QDialog>

class QPlainTextEdit;

// A window that shows a text file for reading, for a desktop without a program for text
// files.
class CTextViewerDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CTextViewerDlg(const QString& caption, QWidget* parent = nullptr);

  // Reads `path` (UTF-8, or GBK where it is no UTF-8) into the window. False with the
  // reason when it cannot be read; the window then shows what it showed before.
  bool Load(const QString& path, QString* reason);

 private:
  QPlainTextEdit* m_wndText;
};
