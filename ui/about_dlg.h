#pragma once

#include <QDialog>

// "关于 Mirelo歌词编辑器": the program's name and version, what it is for, the rights notice
// and where to reach its makers.
class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
  ~CAboutDlg() override;

  static QString VersionText();
};
