#include "ui/header_bar.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

#include "ui/command_ids.h"
#include "ui/dialog_units.h"
#include "ui/header_field_validator.h"
#include "ui/ui_fonts.h"

namespace {

// Labels and fields in tab order; positions and sizes in dialog units.
struct Control {
  int id;  // 0 for a label
  const char* text;
  int x, y, width, height;
};

constexpr Control kControls[] = {
    {0, "演唱者", 5, 4, 25, 8},  {IDC_ARTIST, "", 34, 2, 65, 14},
    {0, "标题", 108, 4, 17, 8},  {IDC_TITLE, "", 130, 2, 112, 14},
    {0, "编辑人", 6, 18, 25, 8}, {IDC_EDITOR, "", 34, 16, 65, 14},
    {0, "专辑", 108, 18, 17, 8}, {IDC_ALBUM, "", 130, 16, 112, 14},
};

constexpr int kWidth = 342;
constexpr int kHeight = 32;

}  // namespace

CHeaderBar::CHeaderBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CHeaderBar"));
  setFont(SongtiFont(9, logicalDpiY()));
  const CDialogUnits units(font());
  for (const Control& control : kControls) {
    QRect rect = units.Rect(control.x, control.y, control.width, control.height);
    if (control.id == 0) {
      auto* label = new QLabel(QString::fromUtf8(control.text), this);
      // A label's box is only as tall as one line in the layout; let it grow to the text so
      // that a fallback font a pixel taller is not cut.
      rect.setHeight(std::max(rect.height(), label->sizeHint().height()));
      label->setGeometry(rect);
    } else {
      auto* field = new QLineEdit(this);
      field->setObjectName(QStringLiteral("IDC_%1").arg(control.id));
      field->setGeometry(rect);
      field->setValidator(new CHeaderFieldValidator(field));
      field->installEventFilter(this);
      connect(field, &QLineEdit::textEdited, this, &CHeaderBar::fieldEdited);
      connect(field, &QLineEdit::inputRejected, this, &CHeaderBar::inputRefused);
      m_fields.emplace(control.id, field);
    }
  }
  m_size = QSize(units.X(kWidth), units.Y(kHeight));
  setFixedHeight(m_size.height());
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

QSize CHeaderBar::sizeHint() const { return m_size; }

QSize CHeaderBar::minimumSizeHint() const { return QSize(0, m_size.height()); }
