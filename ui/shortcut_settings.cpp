/*
 * Keeps the user's own keys for the commands: reads them from the settings, checks them, stores
 * them and puts them on the actions. The path runs from Load, which lays valid stored keys over
 * Defaults(), to a KeyMap, then through Apply to the actions; Current reads a map back from the
 * actions and Save writes one out. KeysText and ParseKeys are the two directions of the stored
 * text form. Commands() decides which commands Load and Save deal with.
 */
#include "ui/shortcut_settings.h"

#include <QAction>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <set>

#include "ui/command_ids.h"
#include "ui/command_table.h"
#include "ui/menu_builder.h"

namespace {

const char* const kGroup = "Shortcuts";
const QString kSeparator = QStringLiteral("; ");

QString Translated(const char* text) {
  return *text != '\0' ? QCoreApplication::translate("CCommandTable", text) : QString();
}

const CMenuBuilder::SubMenu* FindSubMenu(int id) {
  for (const CMenuBuilder::SubMenu& subMenu : CMenuBuilder::SubMenus()) {
    if (subMenu.id == id) return &subMenu;
  }
  return nullptr;
}

// The submenu that holds `id`, or 0.
int SubMenuOf(int id) {
  // The speeds are a range of ids with no row in SubMenus(), so they are tested apart.
  if (id >= ID_PLAY_RATE_FIRST && id <= ID_PLAY_RATE_LAST) return ID_PLAY_RATE_MENU;
  for (const CMenuBuilder::SubMenu& subMenu : CMenuBuilder::SubMenus()) {
    if (std::find(subMenu.items.begin(), subMenu.items.end(), id) != subMenu.items.end()) {
      return subMenu.id;
    }
  }
  return 0;
}

// "添加时间标签(&A)\tF1" is "添加时间标签", "&Add Time Tag\tF1" is "Add Time Tag".
QString WithoutAccessKeys(const QString& menuText) {
  QString text = menuText.section(u'\t', 0, 0);
  // "(&A)" must go as a whole before the single ampersands do, or "(A)" would be left in the name.
  static const QRegularExpression bracketed(QStringLiteral("\\(&[^&]\\)"));
  text.remove(bracketed);
  // A doubled ampersand stands for a real one, so it is parked as \x01 while the access key marks
  // are removed: "Cut && &Paste" ends as "Cut & Paste".
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(u'&');
  text.replace(u'\x01', u'&');
  return text.trimmed();
}

// The command must have a row in the table, as the result of Find is used unchecked. Load and Save
// keep to this by passing only ids from Commands().
QString SettingsKey(int id) {
  return QString::fromLatin1(kGroup) + u'/' + QString::fromLatin1(CCommandTable::Find(id)->name);
}

}  // namespace

// The order is that of the menus, with the items of a submenu in the place where it stands.
// Commands that have default keys but were not met there follow in table order.
const std::vector<int>& CShortcutSettings::Commands() {
  static const std::vector<int> commands = [] {
    std::vector<int> ids;
    std::set<int> seen;
    const auto add = [&ids, &seen](int id) {
      const CommandInfo* row = CCommandTable::Find(id);
      // Ids without a row are dropped, and a repeated id keeps its first place.
      if (row != nullptr && seen.insert(id).second) ids.push_back(id);
    };
    const std::set<int> recent = {ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE2, ID_FILE_MRU_FILE3,
                                  ID_FILE_MRU_FILE4};
    for (const CMenuBuilder::Menu& menu : CMenuBuilder::Layout()) {
      for (const int id : menu.items) {
        // The recent files are named by the files they open, which change.
        if (id == ID_SEPARATOR || recent.count(id) != 0) continue;
        if (id == ID_PLAY_RATE_MENU) {
          for (int rate = ID_PLAY_RATE_FIRST; rate <= ID_PLAY_RATE_LAST; ++rate) add(rate);
        } else if (const CMenuBuilder::SubMenu* subMenu = FindSubMenu(id)) {
          for (const int item : subMenu->items) {
            if (item != ID_SEPARATOR) add(item);
          }
        } else {
          add(id);
        }
      }
    }
    for (const CommandInfo& row : CCommandTable::Rows()) {
      if (*row.keys != '\0') add(row.id);
    }
    return ids;
  }();
  return commands;
}

// A command without menu text goes by its tool tip, and one inside a submenu has the submenu's
// title put in front. An id without a row gives an empty name.
QString CShortcutSettings::CommandName(int id) {
  const CommandInfo* row = CCommandTable::Find(id);
  if (row == nullptr) return QString();
  QString name = WithoutAccessKeys(Translated(row->menuText));
  if (name.isEmpty()) name = Translated(row->toolTip);
  const int subMenu = SubMenuOf(id);
  if (subMenu == ID_PLAY_RATE_MENU) {
    // This title has no row in the command table; the text and context must match those in
    // CMenuBuilder::Build to find the same translation.
    name = WithoutAccessKeys(QCoreApplication::translate("CMenuBuilder", "播放速度(&S)")) +
           QStringLiteral(" › ") + name;
  } else if (const CommandInfo* title = CCommandTable::Find(subMenu)) {
    name = WithoutAccessKeys(Translated(title->menuText)) + QStringLiteral(" › ") + name;
  }
  return name;
}

QList<QKeySequence> CShortcutSettings::DefaultKeys(int id) {
  const CommandInfo* row = CCommandTable::Find(id);
  if (row == nullptr || *row->keys == '\0') return {};
  QList<QKeySequence> keys =
      QKeySequence::listFromString(QString::fromLatin1(row->keys), QKeySequence::PortableText);
  // The key the menu names comes first, as the user knows it best ("Ctrl+Z" before
  // "Alt+Backspace").
  const QString named = QString::fromUtf8(row->menuText).section(u'\t', 1);
  const qsizetype at = keys.indexOf(QKeySequence::fromString(named, QKeySequence::PortableText));
  // Index 0 is already first and -1 means not found, so only a later key moves: "Alt+Backspace;
  // Ctrl+Z" with Ctrl+Z in the menu has it at 1 and puts it in front.
  if (!named.isEmpty() && at > 0) keys.move(at, 0);
  return keys;
}

CShortcutSettings::KeyMap CShortcutSettings::Defaults() {
  KeyMap keys;
  for (const CommandInfo& row : CCommandTable::Rows()) keys[row.id] = DefaultKeys(row.id);
  return keys;
}

// An empty list gives an empty text, which ParseKeys reads back as no keys.
QString CShortcutSettings::KeysText(const QList<QKeySequence>& keys) {
  QStringList parts;
  for (const QKeySequence& key : keys) parts << key.toString(QKeySequence::PortableText);
  return parts.join(kSeparator);
}

// Shift and the number pad still leave a key typing, while Ctrl, Alt or Meta do not. Shift+A is
// therefore a typing key, Ctrl+A fails the modifier test, and F1 lies outside the range of Latin-1
// characters.
bool CShortcutSettings::IsTypingKey(const QKeySequence& key) {
  if (key.count() != 1) return false;
  const QKeyCombination combination = key[0];
  if (combination.keyboardModifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) return false;
  const int code = combination.key();
  return (code >= Qt::Key_Space && code <= Qt::Key_ydiaeresis) || code == Qt::Key_Return ||
         code == Qt::Key_Enter || code == Qt::Key_Tab || code == Qt::Key_Backtab ||
         code == Qt::Key_Backspace;
}

// An empty list is a valid answer, meaning that the command has no keys; nullopt means the text is
// refused. One bad part refuses the whole text: "F5; F6" gives two keys, but "F5; A" gives none,
// since A types.
std::optional<QList<QKeySequence>> CShortcutSettings::ParseKeys(const QString& text) {
  QList<QKeySequence> keys;
  if (text.trimmed().isEmpty()) return keys;
  for (const QString& part : text.split(u';')) {
    const QString name = part.trimmed();
    // The split keeps empty parts, so a stray semicolon, as in "F5;", is refused too.
    if (name.isEmpty()) return std::nullopt;
    const QKeySequence key = QKeySequence::fromString(name, QKeySequence::PortableText);
    // Qt reads a name it does not know as an unknown key rather than failing; "Ctrl+K, Ctrl+C"
    // would wait for a second key, which the window's keys never do.
    if (key.count() != 1 || key[0].key() == Qt::Key_unknown || key[0].key() == 0) {
      return std::nullopt;
    }
    // Given to a command, such a key would no longer type.
    if (IsTypingKey(key)) return std::nullopt;
    if (!keys.contains(key)) keys << key;
  }
  return keys;
}

CShortcutSettings::KeyMap CShortcutSettings::Load() {
  KeyMap keys = Defaults();
  const QSettings settings;
  for (const int id : Commands()) {
    const QVariant value = settings.value(SettingsKey(id));
    // No entry leaves the default keys, unlike an entry with empty text, which takes all keys
    // away.
    if (!value.isValid()) continue;
    // A value with commas the settings file gives back as a list.
    const QString text = value.metaType().id() == QMetaType::QStringList
                             ? value.toStringList().join(QStringLiteral(", "))
                             : value.toString();
    // A text that ParseKeys refuses is passed over, and the command keeps its defaults.
    if (const std::optional<QList<QKeySequence>> chosen = ParseKeys(text)) keys[id] = *chosen;
  }
  return keys;
}

// Only differences from the defaults are stored, so a command the user never changed follows the
// table if its default keys change. A command missing from the map loses its entry as well.
void CShortcutSettings::Save(const KeyMap& keys) {
  QSettings settings;
  for (const int id : Commands()) {
    const auto it = keys.find(id);
    // The comparison minds the order: the same keys with another one first count as a change,
    // since the first is the one the menu shows.
    if (it == keys.end() || it->second == DefaultKeys(id)) {
      settings.remove(SettingsKey(id));
    } else {
      settings.setValue(SettingsKey(id), KeysText(it->second));
    }
  }
}

void CShortcutSettings::Apply(CCommandTable& commands, const KeyMap& keys) {
  for (const auto& [id, keyList] : keys) {
    QAction* action = commands.Action(id);
    const CommandInfo* row = CCommandTable::Find(id);
    if (action == nullptr || row == nullptr) continue;
    // Set before the menu text is looked at, so that commands without any also get their keys.
    action->setShortcuts(keyList);
    const QString menuText = Translated(row->menuText);
    // A menu names the first key after a tab; the table's own text stands for its own keys.
    if (menuText.isEmpty()) continue;
    if (keyList == DefaultKeys(id)) {
      action->setText(menuText);
    } else {
      const QString plain = menuText.section(u'\t', 0, 0);
      // With F5 chosen, "添加时间标签(&A)\tF1" becomes "添加时间标签(&A)\tF5"; with no keys the tab goes too.
      // The access key stays, as this is still menu text.
      action->setText(keyList.isEmpty()
                          ? plain
                          : plain + u'\t' + keyList.first().toString(QKeySequence::PortableText));
    }
  }
}

// Reads what the actions hold now, whether or not it has been saved.
CShortcutSettings::KeyMap CShortcutSettings::Current(const CCommandTable& commands) {
  KeyMap keys;
  for (const auto& [id, action] : commands.Actions()) keys[id] = action->shortcuts();
  return keys;
}
