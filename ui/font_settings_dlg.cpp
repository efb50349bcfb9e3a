#include "ui/font_settings_dlg.h"

#include <QLabel>
#include <QPushButton>

#include "document/user_prompts.h"
#include "ui/command_ids.h"
#include "ui/dialog_units.h"
#include "ui/ui_fonts.h"

namespace {

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

QLabel* MakeSample(const QString& text, QWidget* parent) {
  auto* sample = new QLabel(text, parent);
  sample->setAlignment(Qt::AlignCenter);
  sample->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return sample;
}

}  // namespace

CFontSettingsDlg::CFontSettingsDlg(const QFont& font, IUserPrompts& prompts, QWidget* parent)
    : QDialog(parent), m_font(font), m_prompts(prompts) {
  setWindowTitle(QStringLiteral("字体设置"));
  setFont(SongtiFont(9, logicalDpiY()));
  const CDialogUnits units(this->font());

  m_wndLyricSample = MakeSample(QStringLiteral("歌词字体演示"), this);
  m_wndLyricSample->setGeometry(units.Rect(16, 9, 123, 18));
  // The sample shows the font from the start, not only after the first choice.
  m_wndLyricSample->setFont(m_font);
  auto* lyricSet = new QPushButton(QStringLiteral("设置..."), this);
  lyricSet->setGeometry(units.Rect(147, 11, 50, 14));
  lyricSet->setAutoDefault(false);
  connect(lyricSet, &QPushButton::clicked, this, &CFontSettingsDlg::OnLyricFontSet);

  m_wndTagSample = MakeSample(QStringLiteral("时间标记字体演示"), this);
  m_wndTagSample->setGeometry(units.Rect(16, 32, 123, 18));
  m_wndTagSample->setEnabled(false);
  auto* tagSet = new QPushButton(QStringLiteral("设置..."), this);
  tagSet->setGeometry(units.Rect(148, 34, 50, 14));
  tagSet->setAutoDefault(false);
  tagSet->setEnabled(false);

  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setGeometry(units.Rect(42, 57, 50, 14));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* apply = new QPushButton(QStringLiteral("应用"), this);
  apply->setGeometry(units.Rect(95, 57, 50, 14));
  apply->setAutoDefault(false);
  apply->setEnabled(false);
  connect(apply, &QPushButton::clicked, this, &CFontSettingsDlg::OnApply);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setGeometry(units.Rect(148, 57, 50, 14));
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  m_controls = {
      {IDC_LYRIC_FONT_SAMPLE, m_wndLyricSample},
      {IDC_LYRIC_FONT_SET, lyricSet},
      {IDC_TAG_FONT_SAMPLE, m_wndTagSample},
      {IDC_TAG_FONT_SET, tagSet},
      {IDOK, ok},
      {IDC_APPLY, apply},
      {IDCANCEL, cancel},
  };
  setFixedSize(units.X(211), units.Y(79));
}

CFontSettingsDlg::~CFontSettingsDlg() = default;

QWidget* CFontSettingsDlg::GetDlgItem(int id) const {
  const auto it = m_controls.find(id);
  return it != m_controls.end() ? it->second : nullptr;
}

void CFontSettingsDlg::OnLyricFontSet() {
  QFont chosen;
  if (!m_prompts.ChooseFont(this, m_font, chosen)) return;
  m_font = chosen;
  m_wndLyricSample->setFont(m_font);
  update();
}

void CFontSettingsDlg::OnApply() {}
