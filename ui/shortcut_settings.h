#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <map>
#include <optional>
#include <vector>

class CCommandTable;

// The keys of the commands: those the program comes with, those the user chose instead (kept in
// the settings as "Shortcuts/<command id name>", several keys joined by "; " in Qt's portable
// key names), and putting them on the commands' actions.
class CShortcutSettings {
 public:
  using KeyMap = std::map<int, QList<QKeySequence>>;

  // The commands the user may give keys to, in the order of the menus: each command a menu
  // shows, and those with keys but no menu item after them.
  static const std::vector<int>& Commands();
  // What the shortcut list calls a command: its menu text without access keys and key name,
  // behind the title of its submenu.
  static QString CommandName(int id);

  static QList<QKeySequence> DefaultKeys(int id);
  static KeyMap Defaults();
  // "Ctrl+C; Ctrl+Ins"; empty for no key.
  static QString KeysText(const QList<QKeySequence>& keys);
  // A key that types into the lyrics or a header field (a letter, Shift and a letter, Space,
  // Enter, Tab, Backspace), which no command may take from them.
  static bool IsTypingKey(const QKeySequence& key);
  // The keys of such a text; none when a part names no key Qt knows, more than one combination
  // in a row, or a typing key. An empty text is a command without keys.
  static std::optional<QList<QKeySequence>> ParseKeys(const QString& text);

  // The default keys with the user's choices from the settings over them; a value that does
  // not parse is ignored, and its command keeps its default keys.
  static KeyMap Load();
  // Keeps what differs from the defaults, and forgets the rest.
  static void Save(const KeyMap& keys);
  // Gives every action of `commands` its keys, and its menu text the name of the first one.
  static void Apply(CCommandTable& commands, const KeyMap& keys);
  // The keys the actions have now.
  static KeyMap Current(const CCommandTable& commands);
};
