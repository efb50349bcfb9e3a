/*
 * Builds a modal-style dialog in code: two sample rows, a button row, and an id-to-widget map
 * filled last, once the controls exist. The lyric button leads to OnLyricFontSet, which asks the
 * prompts object and stores the answer in m_font. OK and Cancel only set the dialog result; Cancel
 * does not restore m_font, so a caller must check the result before reading it.
 */
#include "ui/font_settings_dlg.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "document/user_prompts.h"
#include "ui/command_ids.h"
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
  setWindowTitle(tr("字体设置"));
  // Must come before the layout code, since fontMetrics() there measures this font for the sample
  // sizes and spacing.
  setFont(SongtiFont(9, logicalDpiY()));

  m_wndLyricSample = MakeSample(tr("歌词字体演示"), this);
  // The sample shows the font from the start, not only after the first choice.
  m_wndLyricSample->setFont(m_font);
  auto* lyricSet = new QPushButton(tr("设置..."), this);
  // Push buttons in a QDialog are auto-default, so Enter would press a focused one; turning this
  // off leaves Enter to OK.
  lyricSet->setAutoDefault(false);
  connect(lyricSet, &QPushButton::clicked, this, &CFontSettingsDlg::OnLyricFontSet);

  m_wndTagSample = MakeSample(tr("时间标记字体演示"), this);
  m_wndTagSample->setEnabled(false);
  auto* tagSet = new QPushButton(tr("设置..."), this);
  tagSet->setAutoDefault(false);
  tagSet->setEnabled(false);

  auto* ok = new QPushButton(tr("确定"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* apply = new QPushButton(tr("应用"), this);
  apply->setAutoDefault(false);
  apply->setEnabled(false);
  connect(apply, &QPushButton::clicked, this, &CFontSettingsDlg::OnApply);
  auto* cancel = new QPushButton(tr("取消"), this);
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Each sample with its button beside it; the samples take what width there is.
  auto* samples = new QGridLayout;
  samples->addWidget(m_wndLyricSample, 0, 0);
  samples->addWidget(lyricSet, 0, 1);
  samples->addWidget(m_wndTagSample, 1, 0);
  samples->addWidget(tagSet, 1, 1);
  samples->setColumnStretch(0, 1);
  const int sampleHeight = 2 * fontMetrics().height();
  m_wndLyricSample->setMinimumSize(12 * fontMetrics().averageCharWidth(), sampleHeight);
  m_wndTagSample->setMinimumSize(12 * fontMetrics().averageCharWidth(), sampleHeight);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(apply);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(samples);
  layout->addSpacing(fontMetrics().height() / 2);
  layout->addLayout(buttons);
  // Keeps the dialog at its size hint: the user cannot resize it, but it grows when a larger lyric
  // font enlarges the sample.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // The map holds plain pointers; the dialog owns the widgets as their parent.
  m_controls = {
      {IDC_LYRIC_FONT_SAMPLE, m_wndLyricSample},
      {IDC_LYRIC_FONT_SET, lyricSet},
      {IDC_TAG_FONT_SAMPLE, m_wndTagSample},
      {IDC_TAG_FONT_SET, tagSet},
      {IDOK, ok},
      {IDC_APPLY, apply},
      {IDCANCEL, cancel},
  };
}

CFontSettingsDlg::~CFontSettingsDlg() = default;

QWidget* CFontSettingsDlg::GetDlgItem(int id) const {
  const auto it = m_controls.find(id);
  return it != m_controls.end() ? it->second : nullptr;
}

void CFontSettingsDlg::OnLyricFontSet() {
  QFont chosen;
  // The answer goes into a separate font, so a declined choice leaves both m_font and the sample
  // as they were.
  if (!m_prompts.ChooseFont(this, m_font, chosen)) return;
  m_font = chosen;
  m_wndLyricSample->setFont(m_font);
  update();
}

void CFontSettingsDlg::OnApply() {}
