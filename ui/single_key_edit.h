#pragma once

#include <QKeySequence>
#include <QKeySequenceEdit>

// A key edit that takes one key with its modifiers and is done with it at once: the window's
// keys are single presses, and QKeySequenceEdit would otherwise wait a second for more. Tab and
// Shift+Tab move on to the next control and Esc closes the dialog, as everywhere else, so that
// the keyboard alone can go through a list of them.
class CSingleKeyEdit : public QKeySequenceEdit {
  Q_OBJECT

 public:
  explicit CSingleKeyEdit(QWidget* parent = nullptr);

  // Shows `key`, which the user did not choose: no keyChosen().
  void SetKey(const QKeySequence& key);
  QKeySequence Key() const { return m_key; }

 signals:
  // The user pressed `key`, or emptied the edit with its clear button (an empty sequence).
  void keyChosen(const QKeySequence& key);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  QKeySequence m_key;
  bool m_bRecording = false;
};
