/*
 * Builds a table with one row per command, holding its key edits and a reset button, and works on
 * a private copy of the keys in m_keys. A key chosen in an edit goes through OnKeyChosen, which
 * either stores it with SetSlot or parks it in m_pending and shows the conflict bar. OnTakeOver
 * and OnKeepLooking settle a parked key. The edits are refreshed from m_keys by ShowKeys, so
 * m_keys has to be changed first. Nothing is saved or applied to the commands here: the caller
 * collects the result with Keys().
 */
#include "ui/shortcuts_dlg.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>

#include "ui/single_key_edit.h"

namespace {

// With kSlots at 2 this gives name 0, keys 1 and 2, reset 3 and kColumns 4. The header labels are
// written out by hand, so a change to kSlots needs a matching change there.
enum EColumn { kName, kFirstKey, kResetColumn = kFirstKey + CShortcutsDlg::kSlots, kColumns };

}  // namespace

CShortcutsDlg::CShortcutsDlg(const CShortcutSettings::KeyMap& current, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("CShortcutsDlg"));
  //: Keyboard Shortcuts
  setWindowTitle(tr("快捷键"));

  const std::vector<int>& commands = CShortcutSettings::Commands();
  m_pTable = new QTableWidget(static_cast<int>(commands.size()), kColumns, this);
  m_pTable->setHorizontalHeaderLabels({
      //: Command
      tr("命令"),
      //: Shortcut
      tr("快捷键"),
      //: Alternate
      tr("备用快捷键"),
      QString(),
  });
  m_pTable->verticalHeader()->hide();
  m_pTable->setSelectionMode(QAbstractItemView::NoSelection);
  m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pTable->horizontalHeader()->setSectionResizeMode(kName, QHeaderView::Stretch);
  for (int column = kFirstKey; column < kColumns; ++column) {
    m_pTable->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }

  int row = 0;
  for (const int id : commands) {
    // Rows follow the order of Commands() while the maps are sorted by id, so the row has to be
    // remembered for RowOf.
    m_rows[id] = row;
    auto* name = new QTableWidgetItem(CShortcutSettings::CommandName(id));
    name->setFlags(Qt::ItemIsEnabled);
    m_pTable->setItem(row, kName, name);
    const auto it = current.find(id);
    const QList<QKeySequence> keys = it != current.end() ? it->second : QList<QKeySequence>();
    // More keys than keysOfCommand come only from a hand-written settings file; the dialog keeps
    // those it shows.
    for (int slot = 0; slot < kSlots; ++slot) {
      // Both slots are filled even for a command missing from `current`, so m_keys gets an entry
      // for every listed command, and Keys() and OnResetAll can simply walk the map.
      m_keys[id][slot] = slot < keys.size() ? keys[slot] : QKeySequence();
      auto* edit = new CSingleKeyEdit(m_pTable);
      edit->setObjectName(QStringLiteral("key_%1_%2").arg(id).arg(slot));
      edit->SetKey(m_keys[id][slot]);
      // `id` and `slot` are captured by value because the loop variables are gone by the time the
      // signal arrives.
      connect(edit, &CSingleKeyEdit::keyChosen, this,
              [this, id, slot](const QKeySequence& key) { OnKeyChosen(id, slot, key); });
      m_edits[{id, slot}] = edit;
      m_pTable->setCellWidget(row, kFirstKey + slot, edit);
    }
    //: Default
    auto* reset = new QPushButton(tr("默认"), m_pTable);
    // Push buttons in a dialog are auto-default unless told otherwise, and one with the focus
    // would then take Enter away from OK.
    reset->setAutoDefault(false);
    connect(reset, &QPushButton::clicked, this, [this, id] { OnReset(id); });
    m_resets[id] = reset;
    m_pTable->setCellWidget(row, kResetColumn, reset);
    ++row;
  }
  // Measured only now that the cells are filled; the dialog's width is worked out from the
  // resulting header length further down.
  m_pTable->resizeColumnsToContents();
  m_pTable->resizeRowsToContents();

  m_pConflictBar = new QWidget(this);
  m_pConflictBar->setObjectName(QStringLiteral("m_pConflictBar"));
  m_pConflictText = new QLabel(m_pConflictBar);
  m_pConflictText->setTextFormat(Qt::PlainText);
  m_pConflictText->setWordWrap(true);
  //: Take It Over
  m_pTakeOver = new QPushButton(tr("改给这个命令"), m_pConflictBar);
  m_pTakeOver->setAutoDefault(false);
  //: Keep Looking
  m_pKeepLooking = new QPushButton(tr("另选一个键"), m_pConflictBar);
  m_pKeepLooking->setAutoDefault(false);
  connect(m_pTakeOver, &QPushButton::clicked, this, &CShortcutsDlg::OnTakeOver);
  connect(m_pKeepLooking, &QPushButton::clicked, this, &CShortcutsDlg::OnKeepLooking);
  auto* conflictLayout = new QHBoxLayout(m_pConflictBar);
  conflictLayout->setContentsMargins(0, 0, 0, 0);
  conflictLayout->addWidget(m_pConflictText, 1);
  conflictLayout->addWidget(m_pTakeOver);
  conflictLayout->addWidget(m_pKeepLooking);
  m_pConflictBar->hide();

  //: Reset All
  m_pResetAll = new QPushButton(tr("全部恢复默认"), this);
  m_pResetAll->setAutoDefault(false);
  connect(m_pResetAll, &QPushButton::clicked, this, &CShortcutsDlg::OnResetAll);
  m_pOk = new QPushButton(tr("确定"), this);
  m_pOk->setDefault(true);
  connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = new QPushButton(tr("取消"), this);
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_pResetAll);
  buttons->addStretch(1);
  buttons->addWidget(m_pOk);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pTable, 1);
  layout->addWidget(m_pConflictBar);
  layout->addLayout(buttons);
  // Wide enough for the names and keys side by side, high enough for a good part of the list.
  const int wide = m_pTable->horizontalHeader()->length() +
                   m_pTable->verticalScrollBar()->sizeHint().width() +
                   4 * fontMetrics().averageCharWidth();
  resize(std::max(wide, 40 * fontMetrics().averageCharWidth()), 32 * fontMetrics().height());
}

// The widgets behind the raw pointers have the dialog, its table or its conflict bar as parent,
// and Qt deletes them with it.
CShortcutsDlg::~CShortcutsDlg() = default;

CShortcutSettings::KeyMap CShortcutsDlg::Keys() const {
  CShortcutSettings::KeyMap keys;
  for (const auto& [id, keysOfCommand] : m_keys) {
    // Taking the reference creates the entry, so a command without keys comes back with an empty
    // list instead of being absent. Empty slots close up: an empty first slot and Ctrl+K in the
    // second give a list of just Ctrl+K.
    QList<QKeySequence>& list = keys[id];
    for (const QKeySequence& key : keysOfCommand) {
      if (!key.isEmpty() && !list.contains(key)) list << key;
    }
  }
  return keys;
}

int CShortcutsDlg::RowOf(int id) const {
  const auto it = m_rows.find(id);
  return it != m_rows.end() ? it->second : -1;
}

CSingleKeyEdit* CShortcutsDlg::KeyEdit(int id, int slot) const {
  const auto it = m_edits.find({id, slot});
  return it != m_edits.end() ? it->second : nullptr;
}

QPushButton* CShortcutsDlg::ResetButton(int id) const {
  const auto it = m_resets.find(id);
  return it != m_resets.end() ? it->second : nullptr;
}

// `key` must not be empty, since it would match the first unused slot of another command; both
// callers test for that. The command's own slots are skipped because SetSlot deals with a repeat
// there.
std::optional<int> CShortcutsDlg::OwnerOf(const QKeySequence& key, int id) const {
  for (const auto& [other, keysOfCommand] : m_keys) {
    if (other == id) continue;
    for (const QKeySequence& taken : keysOfCommand) {
      if (taken == key) return other;
    }
  }
  return std::nullopt;
}

void CShortcutsDlg::OnKeyChosen(int id, int slot, const QKeySequence& key) {
  // A new choice leaves the one still waiting as it was before it.
  if (m_pending) OnKeepLooking();
  if (!key.isEmpty()) {
    if (CShortcutSettings::IsTypingKey(key)) {
      ShowConflict(SPending{id, slot, key, kTypingKey});
      return;
    }
    if (const std::optional<int> owner = OwnerOf(key, id)) {
      ShowConflict(SPending{id, slot, key, *owner});
      return;
    }
  }
  SetSlot(id, slot, key);
}

void CShortcutsDlg::OnTakeOver() {
  // kTypingKey is no command id, and indexing m_keys with it below would add an entry for -1.
  if (!m_pending || m_pending->owner == kTypingKey) return;
  // A copy, because ShowConflict empties m_pending on the next line while the values are still
  // needed.
  const SPending pending = *m_pending;
  ShowConflict(std::nullopt);
  for (QKeySequence& taken : m_keys[pending.owner]) {
    if (taken == pending.key) taken = QKeySequence();
  }
  ShowKeys(pending.owner);
  SetSlot(pending.id, pending.slot, pending.key);
}

void CShortcutsDlg::OnKeepLooking() {
  if (!m_pending) return;
  const SPending pending = *m_pending;
  ShowConflict(std::nullopt);
  // m_keys never received the parked key, so this puts the previous one back into the edit.
  ShowKeys(pending.id);
  // Back in the edit, the next press is the next try.
  if (CSingleKeyEdit* edit = KeyEdit(pending.id, pending.slot)) edit->setFocus();
}

// Unlike a key chosen by hand, a default key is taken from its present owner without asking.
void CShortcutsDlg::OnReset(int id) {
  ShowConflict(std::nullopt);
  const QList<QKeySequence> defaults = CShortcutSettings::DefaultKeys(id);
  for (int slot = 0; slot < kSlots; ++slot) {
    const QKeySequence key = slot < defaults.size() ? defaults[slot] : QKeySequence();
    // A default key another command was given meanwhile comes back to its own command.
    if (!key.isEmpty()) {
      if (const std::optional<int> owner = OwnerOf(key, id)) {
        for (QKeySequence& taken : m_keys[*owner]) {
          if (taken == key) taken = QKeySequence();
        }
        ShowKeys(*owner);
      }
    }
    m_keys[id][slot] = key;
  }
  ShowKeys(id);
}

// No search for owners is needed here: every slot of every command is overwritten, so a default
// key given to another command disappears from there as well.
void CShortcutsDlg::OnResetAll() {
  ShowConflict(std::nullopt);
  for (auto& [id, keysOfCommand] : m_keys) {
    const QList<QKeySequence> defaults = CShortcutSettings::DefaultKeys(id);
    for (int slot = 0; slot < kSlots; ++slot) {
      keysOfCommand[slot] = slot < defaults.size() ? defaults[slot] : QKeySequence();
    }
    ShowKeys(id);
  }
}

// Does not look at other commands, so callers must have settled any conflict first.
void CShortcutsDlg::SetSlot(int id, int slot, const QKeySequence& key) {
  auto& keysOfCommand = m_keys[id];
  keysOfCommand[slot] = key;
  // The same key twice for one command is once.
  for (int other = 0; other < kSlots; ++other) {
    // With Ctrl+A and Ctrl+B in the slots, choosing Ctrl+B for slot 0 leaves Ctrl+B and an empty
    // slot 1. When `key` is empty this only clears a slot that is already empty.
    if (other != slot && keysOfCommand[other] == key) keysOfCommand[other] = QKeySequence();
  }
  ShowKeys(id);
}

void CShortcutsDlg::ShowKeys(int id) {
  for (int slot = 0; slot < kSlots; ++slot) {
    // SetKey emits no keyChosen, so refreshing an edit does not lead back into OnKeyChosen.
    if (CSingleKeyEdit* edit = KeyEdit(id, slot)) edit->SetKey(m_keys[id][slot]);
  }
}

// The one place that changes m_pending, which keeps the bar's visibility and the OK button in step
// with it. Passing nullopt ends the conflict but leaves m_keys and the edits to the caller.
void CShortcutsDlg::ShowConflict(const std::optional<SPending>& pending) {
  m_pending = pending;
  m_pConflictBar->setVisible(pending.has_value());
  // Until the user answers, the keys are not what OK would take.
  m_pOk->setEnabled(!pending.has_value());
  if (!pending) return;
  const QString key = pending->key.toString(QKeySequence::PortableText);
  // A typing key is no one's to take over.
  m_pTakeOver->setVisible(pending->owner != kTypingKey);
  if (pending->owner == kTypingKey) {
    //: "%1" types text in the lyrics and cannot be a shortcut.
    m_pConflictText->setText(tr("“%1”用来输入文字，不能作为快捷键。").arg(key));
  } else {
    //: "%1" is already the shortcut of "%2".
    m_pConflictText->setText(
        tr("“%1”已是“%2”的快捷键。").arg(key, CShortcutSettings::CommandName(pending->owner)));
  }
  // Brings the command in question into view beside the warning. The name cell is used because the
  // key cells hold widgets and have no item to scroll to.
  m_pTable->scrollToItem(m_pTable->item(RowOf(pending->id), kName));
}
