#include "ui/single_key_edit.h"

#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>

CSingleKeyEdit::CSingleKeyEdit(QWidget* parent) : QKeySequenceEdit(parent) {
  setClearButtonEnabled(true);
  // The clear button empties the sequence without a key press; a press empties it too before
  // it records, which is no choice.
  connect(this, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence& key) {
    if (m_bRecording || !key.isEmpty() || m_key.isEmpty()) return;
    m_key = key;
    emit keyChosen(key);
  });
}

void CSingleKeyEdit::SetKey(const QKeySequence& key) {
  m_key = key;
  const QSignalBlocker quiet(this);
  setKeySequence(key);
}

bool CSingleKeyEdit::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = !(key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    const int code = key->key();
    if (plain && (code == Qt::Key_Tab || code == Qt::Key_Backtab || code == Qt::Key_Escape)) {
      // Not a key to record: QWidget moves the focus on Tab, and Esc goes on to the dialog.
      if (event->type() == QEvent::ShortcutOverride) return false;
      if (code != Qt::Key_Escape) return QWidget::event(event);
      event->ignore();
      return false;
    }
  }
  return QKeySequenceEdit::event(event);
}

void CSingleKeyEdit::keyPressEvent(QKeyEvent* event) {
  QKeySequence recorded;
  {
    const QScopedValueRollback<bool> recording(m_bRecording, true);
    QKeySequenceEdit::keyPressEvent(event);
    recorded = keySequence();
  }
  // A modifier alone records nothing yet.
  if (recorded.isEmpty()) return;
  // Setting the sequence ends the recording, so the next press starts a new one.
  const QKeySequence key(recorded[0]);
  SetKey(key);
  emit keyChosen(key);
}

void CSingleKeyEdit::keyReleaseEvent(QKeyEvent* event) {
  {
    const QScopedValueRollback<bool> recording(m_bRecording, true);
    QKeySequenceEdit::keyReleaseEvent(event);
  }
  // A modifier pressed and let go alone leaves the key as it was.
  if (keySequence() != m_key) SetKey(m_key);
}
