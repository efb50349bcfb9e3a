#pragma once

#include <QDialog>
#include <QKeySequence>

#include <array>
#include <map>
#include <optional>
#include <utility>

#include "ui/shortcut_settings.h"

class CSingleKeyEdit;
class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

// "快捷键": every command with its key and an alternative one, each in a key edit. A key that
// another command has already is not taken at once: the dialog names that command and lets the
// user take the key over or keep looking; a key that types text is refused. One command or all
// go back to the default keys.
class CShortcutsDlg : public QDialog {
  Q_OBJECT

 public:
  // Each command shows a key and an alternative one.
  static constexpr int kSlots = 2;

  CShortcutsDlg(const CShortcutSettings::KeyMap& current, QWidget* parent = nullptr);
  ~CShortcutsDlg() override;

  // The keys as the dialog has them now, for every command it lists.
  CShortcutSettings::KeyMap Keys() const;

  QTableWidget* Table() const { return m_pTable; }
  // The row of command `id`, or -1.
  int RowOf(int id) const;
  CSingleKeyEdit* KeyEdit(int id, int slot) const;
  QPushButton* ResetButton(int id) const;
  QPushButton* ResetAllButton() const { return m_pResetAll; }
  QPushButton* OkButton() const { return m_pOk; }
  // The warning about a key that another command has, with its two answers; hidden while
  // there is none.
  QWidget* ConflictBar() const { return m_pConflictBar; }
  QLabel* ConflictText() const { return m_pConflictText; }
  QPushButton* TakeOverButton() const { return m_pTakeOver; }
  QPushButton* KeepLookingButton() const { return m_pKeepLooking; }

  // What the user's choice of `key` in that edit does.
  void OnKeyChosen(int id, int slot, const QKeySequence& key);
  void OnTakeOver();
  void OnKeepLooking();
  void OnReset(int id);
  void OnResetAll();

 private:
  // The owner of a key that types text, which no command may have.
  static constexpr int kTypingKey = -1;
  struct SPending {
    int id;
    int slot;
    QKeySequence key;
    int owner;  // the command that has the key now, or kTypingKey
  };
  void SetSlot(int id, int slot, const QKeySequence& key);
  // The command other than `id` that has `key` now; none when no other has it.
  std::optional<int> OwnerOf(const QKeySequence& key, int id) const;
  void ShowKeys(int id);
  void ShowConflict(const std::optional<SPending>& pending);

  QTableWidget* m_pTable = nullptr;
  QWidget* m_pConflictBar = nullptr;
  QLabel* m_pConflictText = nullptr;
  QPushButton* m_pTakeOver = nullptr;
  QPushButton* m_pKeepLooking = nullptr;
  QPushButton* m_pResetAll = nullptr;
  QPushButton* m_pOk = nullptr;
  // The dialog's own copy, each command's keys slot by slot (empty for none).
  std::map<int, std::array<QKeySequence, kSlots>> m_keys;
  std::map<int, int> m_rows;
  std::map<std::pair<int, int>, CSingleKeyEdit*> m_edits;
  std::map<int, QPushButton*> m_resets;
  std::optional<SPending> m_pending;
};
