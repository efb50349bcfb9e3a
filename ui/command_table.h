#pragma once

#include <QString>

#include <map>
#include <vector>

class QAction;
class QObject;

// Everything the user sees of one command: its menu text, keys, status-bar prompt and tooltip.
struct CommandInfo {
  int id;
  const char* name;        // "ID_TAG_ADD"
  const char* menuText;    // with "&" mnemonic and "\t" key name; empty when no menu shows it
  const char* keys;        // Qt's portable key names, "; " between several; empty when none
  const char* prompt;      // status-bar text while the item is highlighted or pointed at
                           // (the source texts; Prompt() and the actions give them translated)
  const char* toolTip;     // second part of the command's string
  bool checkable = false;  // shows a check mark (or a pressed button)
};

// The command table of the program and the one QAction of each command.
class CCommandTable {
 public:
  // Every row, in id order.
  static const std::vector<CommandInfo>& Rows();
  // The row of `id`, or nullptr.
  static const CommandInfo* Find(int id);
  static QString Prompt(int id);
  static QString ToolTip(int id);

  // Button order of the two toolbars; ID_SEPARATOR marks a gap.
  static const std::vector<int>& StandardToolBar();
  static const std::vector<int>& PlayBar();

  // Creates one action per row, owned by `owner`, each disabled until its owner binds it.
  explicit CCommandTable(QObject* owner);

  QAction* Action(int id) const;
  const std::map<int, QAction*>& Actions() const { return m_actions; }

 private:
  std::map<int, QAction*> m_actions;
};
