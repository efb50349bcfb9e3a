#pragma once

#include <QDialog>
#include <QFont>

#include <map>

class IUserPrompts;
class QLabel;

// "字体设置": shows a sample of the lyrics font and lets the user pick another one. The row of
// the time-tag font and the Apply button are there, but disabled.
class CFontSettingsDlg : public QDialog {
  Q_OBJECT

 public:
  // The font chooser is asked through `prompts`.
  CFontSettingsDlg(const QFont& font, IUserPrompts& prompts, QWidget* parent = nullptr);
  ~CFontSettingsDlg() override;

  // The control with that id (IDC_..., or 1 for OK and 2 for Cancel); nullptr for others.
  QWidget* GetDlgItem(int id) const;

  void OnLyricFontSet();
  void OnApply();

  QLabel* m_wndTagSample = nullptr;
  QLabel* m_wndLyricSample = nullptr;
  // The font chosen so far; the caller reads it after OK.
  QFont m_font;

 private:
  IUserPrompts& m_prompts;
  std::map<int, QWidget*> m_controls;
};
