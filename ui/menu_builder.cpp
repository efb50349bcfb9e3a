/*
 * Holds the main menu as two tables of command ids and turns them into Qt menus. Build walks
 * Layout() in order and sorts each id into one of four kinds: a separator, the speed submenu
 * filled from a range of ids, an id that FindSubMenu finds in SubMenus(), or a plain command. The
 * command actions come from the table passed in, so the QAction shown in a menu is the same one
 * that sits in a radio group. Titles stay untranslated in the layout and are looked up while Build
 * runs.
 */
#include "ui/menu_builder.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QString>

#include "ui/command_ids.h"
#include "ui/command_table.h"

const std::vector<CMenuBuilder::Menu>& CMenuBuilder::Layout() {
  // QT_TRANSLATE_NOOP only marks the titles for the translation tools. Build has to look them up
  // under the same context, "CMenuBuilder", or they would stay untranslated.
  static const std::vector<Menu> layout = {
      {QT_TRANSLATE_NOOP("CMenuBuilder", "文件(&F)"),
       {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_OPEN_AUDIO, ID_FILE_SAVE, ID_FILE_SAVE_AS,
        ID_FILE_ENCODING, ID_FILE_EXPORT, ID_SEPARATOR, ID_FILE_READ_AUDIO_LYRICS,
        ID_FILE_WRITE_AUDIO_LYRICS, ID_SEPARATOR, ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE2,
        ID_FILE_MRU_FILE3, ID_FILE_MRU_FILE4, ID_SEPARATOR, ID_APP_EXIT}},
      {QT_TRANSLATE_NOOP("CMenuBuilder", "编辑(&E)"),
       {ID_EDIT_UNDO, ID_SEPARATOR, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR,
        ID_EDIT_FONT, ID_SEPARATOR, ID_VIEW_LYRIC_TIME}},
      {QT_TRANSLATE_NOOP("CMenuBuilder", "标签(&L)"),
       {ID_TAG_PRECISE, ID_TAG_ADD, ID_TAG_DELETE, ID_TAG_DELETE_ALL, ID_TAG_SHIFT_PLUS,
        ID_TAG_SHIFT_MINUS, ID_SEPARATOR, ID_TAG_REPLACE, ID_TAG_TAKE_BACK, ID_TAG_NUDGE_LATER,
        ID_TAG_NUDGE_EARLIER, ID_TAG_NUDGE_LATER_FINE, ID_TAG_NUDGE_EARLIER_FINE, ID_SEPARATOR,
        ID_TAG_SNAP_TO_ONSETS, ID_TAG_AUTO_SNAP_TO_ONSETS, ID_SEPARATOR, ID_TAG_REACTION_OFFSET}},
      {QT_TRANSLATE_NOOP("CMenuBuilder", "播放(&P)"),
       {ID_PLAY_PLAY, ID_PLAY_PAUSE, ID_PLAY_STOP, ID_PLAY_FORWARD, ID_PLAY_BACK, ID_SEPARATOR,
        ID_PLAY_FROM_LINE, ID_SEPARATOR, ID_PLAY_FASTER, ID_PLAY_SLOWER, ID_PLAY_NORMAL_SPEED,
        ID_PLAY_RATE_MENU}},
      {QT_TRANSLATE_NOOP("CMenuBuilder", "查看(&V)"),
       {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VIEW_PREVIEW_MENU, ID_VIEW_WAVEFORM, ID_SEPARATOR,
        ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_RESET, ID_SEPARATOR, ID_VIEW_SHORTCUTS,
        ID_SEPARATOR, ID_VIEW_LANGUAGE}},
      {QT_TRANSLATE_NOOP("CMenuBuilder", "帮助(&H)"), {ID_HELP_TIPS, ID_APP_ABOUT}},
  };
  return layout;
}

const std::vector<CMenuBuilder::SubMenu>& CMenuBuilder::SubMenus() {
  // A row here shows nothing by itself: its id must also stand in Layout(), where Build meets it.
  // A row that leaves out the last value has `ungrouped` 0, so all its commands join the group
  // when `exclusive` is true.
  static const std::vector<SubMenu> subMenus = {
      {ID_FILE_ENCODING,
       {ID_FILE_ENCODING_GBK, ID_FILE_ENCODING_GB18030, ID_FILE_ENCODING_UTF8,
        ID_FILE_ENCODING_UTF8_BOM, ID_FILE_ENCODING_UTF16LE, ID_FILE_ENCODING_UTF16BE},
       true},
      {ID_FILE_EXPORT, {ID_FILE_EXPORT_SRT, ID_FILE_EXPORT_ASS}, false},
      // Whether the preview shows, then its size: the sizes are one choice, the check is not.
      {ID_VIEW_PREVIEW_MENU,
       {ID_VIEW_SYNC_PREVIEW, ID_SEPARATOR, ID_VIEW_PREVIEW_LARGE, ID_VIEW_PREVIEW_MEDIUM,
        ID_VIEW_PREVIEW_SMALL},
       true,
       1},
      {ID_VIEW_LANGUAGE,
       {ID_VIEW_LANGUAGE_CHINESE, ID_VIEW_LANGUAGE_ENGLISH, ID_VIEW_LANGUAGE_SYSTEM},
       true},
  };
  return subMenus;
}

namespace {

// The pointer leads into the static table and so stays valid. nullptr tells Build that the id is a
// plain command.
const CMenuBuilder::SubMenu* FindSubMenu(int id) {
  for (const CMenuBuilder::SubMenu& subMenu : CMenuBuilder::SubMenus()) {
    if (subMenu.id == id) return &subMenu;
  }
  return nullptr;
}

}  // namespace

std::vector<QMenu*> CMenuBuilder::Build(QMenuBar* menuBar, const CCommandTable& commands) {
  std::vector<QMenu*> menus;
  std::vector<QMenu*> submenus;
  for (const Menu& entry : Layout()) {
    QMenu* menu = menuBar->addMenu(QCoreApplication::translate("CMenuBuilder", entry.title));
    for (const int id : entry.items) {
      if (id == ID_SEPARATOR) {
        menu->addSeparator();
      } else if (id == ID_PLAY_RATE_MENU) {
        // One mark among the speeds.
        QMenu* rates = menu->addMenu(QCoreApplication::translate("CMenuBuilder", "播放速度(&S)"));
        // A QActionGroup is exclusive unless told otherwise, and as a child of the submenu it is
        // deleted with it.
        auto* group = new QActionGroup(rates);
        for (int rate = ID_PLAY_RATE_FIRST; rate <= ID_PLAY_RATE_LAST; ++rate) {
          group->addAction(commands.Action(rate));
          rates->addAction(commands.Action(rate));
        }
        submenus.push_back(rates);
      } else if (const SubMenu* subMenu = FindSubMenu(id)) {
        // The title is read once, here: a later change to the command's text does not reach the
        // submenu.
        QMenu* inner = menu->addMenu(commands.Action(id)->text());
        // The menu's own item carries the id, so that it shows its prompt when highlighted.
        inner->menuAction()->setData(id);
        inner->menuAction()->setStatusTip(commands.Action(id)->statusTip());
        auto* group = subMenu->exclusive ? new QActionGroup(inner) : nullptr;
        // The index counts separators too, and `ungrouped` is measured against it. In the preview
        // submenu `ungrouped` is 1: index 0, the check item, stays outside the group, index 1 is
        // the separator, and the sizes at 2 to 4 join.
        for (std::size_t at = 0; at < subMenu->items.size(); ++at) {
          const int item = subMenu->items[at];
          if (item == ID_SEPARATOR) {
            inner->addSeparator();
            continue;
          }
          inner->addAction(commands.Action(item));
          if (group != nullptr && at >= subMenu->ungrouped) group->addAction(commands.Action(item));
        }
        submenus.push_back(inner);
      } else {
        menu->addAction(commands.Action(id));
      }
    }
    menus.push_back(menu);
  }
  // Submenus go last so that the index of a top menu equals its index in the layout: 0 to 5 are
  // the top menus, then from 6 come encoding, export, speed, preview and language, as the walk met
  // them.
  menus.insert(menus.end(), submenus.begin(), submenus.end());
  return menus;
}
