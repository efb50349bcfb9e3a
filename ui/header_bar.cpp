#include "ui/header_bar.h"

#include <QAction>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "ui/command_ids.h"
#include "ui/header_field_validator.h"
#include "ui/ui_fonts.h"

namespace {

// Labels and fields in tab order, two pairs to a row; a title or album is longer than a name,
// so its field takes the larger share of the width.
struct Control {
  int id;  // 0 for a label
  const char* text;
  int row, column, stretch;
};

constexpr Control kControls[] = {
    {0, QT_TRANSLATE_NOOP("CHeaderBar", "演唱者"), 0, 0, 0}, {IDC_ARTIST, "", 0, 1, 3},
    {0, QT_TRANSLATE_NOOP("CHeaderBar", "标题"), 0, 2, 0},   {IDC_TITLE, "", 0, 3, 5},
    {0, QT_TRANSLATE_NOOP("CHeaderBar", "编辑人"), 1, 0, 0}, {IDC_EDITOR, "", 1, 1, 3},
    {0, QT_TRANSLATE_NOOP("CHeaderBar", "专辑"), 1, 2, 0},   {IDC_ALBUM, "", 1, 3, 5},
};

}  // namespace

CHeaderBar::CHeaderBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CHeaderBar"));
  setFont(SongtiFont(9, logicalDpiY()));
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(6, 3, 6, 3);
  layout->setHorizontalSpacing(6);
  layout->setVerticalSpacing(2);
  for (const Control& control : kControls) {
    if (control.id == 0) {
      auto* label = new QLabel(tr(control.text), this);
      layout->addWidget(label, control.row, control.column);
    } else {
      auto* field = new QLineEdit(this);
      field->setObjectName(QStringLiteral("IDC_%1").arg(control.id));
      field->setValidator(new CHeaderFieldValidator(field));
      field->installEventFilter(this);
      connect(field, &QLineEdit::textEdited, this, &CHeaderBar::fieldEdited);
      connect(field, &QLineEdit::textChanged, this,
              [this, id = control.id](const QString& text) { emit fieldTextChanged(id, text); });
      connect(field, &QLineEdit::inputRejected, this, &CHeaderBar::inputRefused);
      layout->addWidget(field, control.row, control.column);
      layout->setColumnStretch(control.column, control.stretch);
      m_fields.emplace(control.id, field);
    }
  }
  // The fields share the window's width; the bar's height stays that of its two rows.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QLineEdit* CHeaderBar::GetDlgItem(int id) const {
  const auto it = m_fields.find(id);
  return it != m_fields.end() ? it->second : nullptr;
}

QString CHeaderBar::GetDlgItemText(int id) const {
  const QLineEdit* field = GetDlgItem(id);
  return field != nullptr ? field->text() : QString();
}

void CHeaderBar::SetDlgItemText(int id, const QString& text) {
  if (QLineEdit* field = GetDlgItem(id)) field->setText(text);
}

bool CHeaderBar::eventFilter(QObject* watched, QEvent* event) {
  // A line edit claims some of the window's keys for itself (on X11 Ctrl+U erases the line);
  // declining the override lets the window's shortcut have them.
  if (event->type() == QEvent::ShortcutOverride &&
      IsWindowShortcut(*static_cast<QKeyEvent*>(event))) {
    event->ignore();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool CHeaderBar::IsWindowShortcut(const QKeyEvent& key) const {
  const QKeyCombination pressed = key.keyCombination();
  // The keypad's Insert and Delete count as the main keys, as they do for the shortcuts.
  const QKeyCombination unpadded(key.modifiers() & ~Qt::KeypadModifier, pressed.key());
  for (const QAction* action : window()->actions()) {
    for (const QKeySequence& shortcut : action->shortcuts()) {
      if (shortcut.count() == 1 && (shortcut[0] == pressed || shortcut[0] == unpadded)) {
        return true;
      }
    }
  }
  return false;
}
