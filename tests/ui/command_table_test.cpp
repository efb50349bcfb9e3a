/*
 * Holds the window's menus, toolbars, shortcuts and status prompts against the command table and
 * against lists written out here. The command id ties the parts together: an action carries it in
 * data(), and both the frame and CCommandTable are asked by it. Small helpers turn menus and
 * toolbars into sets or lists of ids, which the tests then compare. One test spells out the menu
 * tree in order; the others check rules that must still hold when commands are added, such as one
 * command to a key and a way to reach each command.
 */
#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QToolBar>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/ui/app_fixture.h"
#include "ui/command_ids.h"
#include "ui/command_table.h"
#include "ui/header_bar.h"
#include "ui/slider_tool_bar.h"

namespace {

using CommandTableTest = AppFixture;

// The ids of a menu's items, those in its submenus too.
void CollectItemIds(const QMenu* menu, std::set<int>& ids) {
  for (QAction* item : menu->actions()) {
    if (item->menu() != nullptr) {
      // An item that opens a submenu counts with its own id as well as with the ids inside it, so
      // it needs a prompt like an ordinary item.
      ids.insert(item->data().toInt());
      CollectItemIds(item->menu(), ids);
    } else if (!item->isSeparator()) {
      ids.insert(item->data().toInt());
    }
  }
}

struct MenuRow {
  const char* title;
  // A null text means that only the id is compared, for items whose text changes while the program
  // runs.
  std::vector<std::pair<int, const char*>> items;  // ID_SEPARATOR for a line
};

TEST_F(CommandTableTest, MenuTreeHasEveryItemWithItsTextInOrder) {
  const std::vector<MenuRow> expected = {
      {"文件(&F)",
       {{ID_FILE_NEW, "新建(&N)\tCtrl+N"},
        {ID_FILE_OPEN, "打开歌词文件(&O)...\tCtrl+O"},
        {ID_FILE_OPEN_AUDIO, "打开音频文件(&U)...\tCtrl+U"},
        {ID_FILE_SAVE, "保存(&S)\tCtrl+S"},
        {ID_FILE_SAVE_AS, "另存为(&A)..."},
        {ID_FILE_ENCODING, "文件编码(&E)"},
        {ID_FILE_EXPORT, "导出(&D)"},
        {ID_SEPARATOR, ""},
        {ID_FILE_READ_AUDIO_LYRICS, "从音频文件读取歌词(&R)"},
        {ID_FILE_WRITE_AUDIO_LYRICS, "写入音频文件(&I)"},
        {ID_SEPARATOR, ""},
        // the recent files: their texts change as the list does
        {ID_FILE_MRU_FILE1, nullptr},
        {ID_FILE_MRU_FILE2, nullptr},
        {ID_FILE_MRU_FILE3, nullptr},
        {ID_FILE_MRU_FILE4, nullptr},
        {ID_SEPARATOR, ""},
        {ID_APP_EXIT, "退出(&X)"}}},
      {"编辑(&E)",
       {{ID_EDIT_UNDO, "撤消(&U)\tCtrl+Z"},
        {ID_SEPARATOR, ""},
        {ID_EDIT_CUT, "剪切(&T)\tCtrl+X"},
        {ID_EDIT_COPY, "复制(&C)\tCtrl+C"},
        {ID_EDIT_PASTE, "粘贴(&P)\tCtrl+V"},
        {ID_SEPARATOR, ""},
        {ID_EDIT_FONT, "字体(&F)..."},
        {ID_SEPARATOR, ""},
        {ID_VIEW_LYRIC_TIME, "歌词/时间对照模式(&S)"}}},
      {"标签(&L)",
       {{ID_TAG_PRECISE, "精确到每个字(&W)"},
        {ID_TAG_ADD, "添加时间标签(&A)\tF1"},
        {ID_TAG_DELETE, "删除时间标签(&D)\tF2"},
        {ID_TAG_DELETE_ALL, "删除所有时间标签\tF3"},
        // +500 ms moves the tags later, -500 ms earlier
        {ID_TAG_SHIFT_PLUS, "所有时间标签推迟0.5秒"},
        {ID_TAG_SHIFT_MINUS, "所有时间标签提前0.5秒"},
        {ID_SEPARATOR, ""},
        {ID_TAG_REPLACE, "替换时间标签(&R)\tShift+F1"},
        {ID_TAG_TAKE_BACK, "撤销上一个时间标签(&Z)\tF9"},
        {ID_TAG_NUDGE_LATER, "时间标签推迟0.1秒\tAlt+Right"},
        {ID_TAG_NUDGE_EARLIER, "时间标签提前0.1秒\tAlt+Left"},
        {ID_TAG_NUDGE_LATER_FINE, "时间标签推迟0.01秒\tAlt+Shift+Right"},
        {ID_TAG_NUDGE_EARLIER_FINE, "时间标签提前0.01秒\tAlt+Shift+Left"},
        {ID_SEPARATOR, ""},
        {ID_TAG_SNAP_TO_ONSETS, "对齐到起音(&N)"},
        {ID_TAG_AUTO_SNAP_TO_ONSETS, "自动对齐到起音(&M)"},
        {ID_SEPARATOR, ""},
        {ID_TAG_REACTION_OFFSET, "时间补偿(&O)..."}}},
      {"播放(&P)",
       {{ID_PLAY_PLAY, "播放(&L)\tF4"},
        {ID_PLAY_PAUSE, "暂停(&P)\tF5"},
        {ID_PLAY_STOP, "停止(&O)\tF6"},
        {ID_PLAY_FORWARD, "快进5秒(&F)\tF7"},
        {ID_PLAY_BACK, "快退5秒(&B)\tF8"},
        {ID_SEPARATOR, ""},
        {ID_PLAY_FROM_LINE, "从本行播放(&I)\tShift+F4"},
        {ID_SEPARATOR, ""},
        {ID_PLAY_FASTER, "加快(&U)\tShift+F7"},
        {ID_PLAY_SLOWER, "减慢(&D)\tShift+F8"},
        {ID_PLAY_NORMAL_SPEED, "正常速度(&N)\tShift+F6"},
        {ID_PLAY_RATE_MENU, "播放速度(&S)"}}},
      {"查看(&V)",
       {{ID_VIEW_TOOLBAR, "工具栏(&T)"},
        {ID_VIEW_STATUS_BAR, "状态栏(&S)"},
        {ID_VIEW_PREVIEW_MENU, "同步预览(&Y)"},
        {ID_VIEW_WAVEFORM, "波形(&W)"},
        {ID_SEPARATOR, ""},
        {ID_VIEW_ZOOM_IN, "放大(&I)\tCtrl+="},
        {ID_VIEW_ZOOM_OUT, "缩小(&O)\tCtrl+-"},
        {ID_VIEW_ZOOM_RESET, "原始大小(&Z)\tCtrl+0"},
        {ID_SEPARATOR, ""},
        {ID_VIEW_SHORTCUTS, "快捷键(&K)..."},
        {ID_SEPARATOR, ""},
        {ID_VIEW_LANGUAGE, "语言(&L)"}}},
      {"帮助(&H)", {{ID_HELP_TIPS, "使用技巧(&S)"}, {ID_APP_ABOUT, "关于 Versetta(&A)..."}}},
  };

  const QList<QAction*> menus = frame->menuBar()->actions();
  // The loops below index the real menus by the expected positions, so a differing count has to
  // end the test here instead of reading past the end.
  ASSERT_EQ(static_cast<std::size_t>(menus.size()), expected.size());
  for (std::size_t m = 0; m < expected.size(); ++m) {
    SCOPED_TRACE(expected[m].title);
    EXPECT_EQ(menus[m]->text().toStdString(), expected[m].title);
    ASSERT_NE(menus[m]->menu(), nullptr);
    const QList<QAction*> items = menus[m]->menu()->actions();
    ASSERT_EQ(static_cast<std::size_t>(items.size()), expected[m].items.size());
    for (std::size_t i = 0; i < expected[m].items.size(); ++i) {
      const auto& [id, text] = expected[m].items[i];
      SCOPED_TRACE(text != nullptr ? text : "");
      if (id == ID_SEPARATOR) {
        EXPECT_TRUE(items[i]->isSeparator());
        continue;
      }
      if (text != nullptr) {
        EXPECT_EQ(items[i]->text().toStdString(), text);
      }
      // The speed menu is checked wholly in this branch. The continue at its end skips the general
      // checks below, whose list of items with submenus does not name it.
      if (id == ID_PLAY_RATE_MENU) {
        // The speeds, slowest first, with one mark among them.
        ASSERT_NE(items[i]->menu(), nullptr);
        const QList<QAction*> rates = items[i]->menu()->actions();
        const std::vector<std::string> texts = {"×0.5", "×0.75", "×1.0", "×1.25", "×1.5", "×2.0"};
        ASSERT_EQ(static_cast<std::size_t>(rates.size()), texts.size());
        for (std::size_t r = 0; r < texts.size(); ++r) {
          // The speed ids have to follow one another without gaps in the order of the menu: ×1.0
          // at index 2 must carry ID_PLAY_RATE_FIRST + 2.
          EXPECT_EQ(rates[r]->data().toInt(), ID_PLAY_RATE_FIRST + static_cast<int>(r));
          EXPECT_EQ(rates[r]->text().toStdString(), texts[r]);
          EXPECT_TRUE(rates[r]->isCheckable());
          ASSERT_NE(rates[r]->actionGroup(), nullptr);
          EXPECT_TRUE(rates[r]->actionGroup()->isExclusive());
          // A window just opened plays at normal speed, so the mark stands at index 2, ×1.0, and
          // nowhere else.
          EXPECT_EQ(rates[r]->isChecked(), r == 2);
        }
        continue;
      }
      EXPECT_EQ(items[i]->data().toInt(), id);
      // This works both ways: the four ids named must open a submenu, and an item with another id
      // must not. A new submenu has to be added here.
      EXPECT_EQ(items[i]->menu() != nullptr, id == ID_FILE_ENCODING || id == ID_FILE_EXPORT ||
                                                 id == ID_VIEW_PREVIEW_MENU ||
                                                 id == ID_VIEW_LANGUAGE);
      if (id == ID_FILE_EXPORT) {
        const QList<QAction*> formats = items[i]->menu()->actions();
        ASSERT_EQ(formats.size(), 2);
        EXPECT_EQ(formats[0]->text().toStdString(), "SRT 字幕(&S)...");
        EXPECT_EQ(formats[1]->text().toStdString(), "ASS 卡拉OK字幕(&K)...");
      }
      if (id == ID_VIEW_PREVIEW_MENU) {
        // Whether the preview shows, then its size: one mark among the sizes, apart from the
        // check of the first item.
        const QList<QAction*> inner = items[i]->menu()->actions();
        const std::vector<std::pair<int, std::string>> shown = {
            {ID_VIEW_SYNC_PREVIEW, "显示(&W)"}, {ID_SEPARATOR, ""},
            {ID_VIEW_PREVIEW_LARGE, "大(&L)"},  {ID_VIEW_PREVIEW_MEDIUM, "中(&M)"},
            {ID_VIEW_PREVIEW_SMALL, "小(&S)"},
        };
        ASSERT_EQ(static_cast<std::size_t>(inner.size()), shown.size());
        for (std::size_t k = 0; k < shown.size(); ++k) {
          if (shown[k].first == ID_SEPARATOR) {
            EXPECT_TRUE(inner[k]->isSeparator());
            continue;
          }
          EXPECT_EQ(inner[k]->data().toInt(), shown[k].first);
          EXPECT_EQ(inner[k]->text().toStdString(), shown[k].second);
          EXPECT_TRUE(inner[k]->isCheckable());
          // The sizes share an action group and the show item stays outside it. Inside an
          // exclusive group, checking a size would uncheck the show item.
          EXPECT_EQ(inner[k]->actionGroup() != nullptr, shown[k].first != ID_VIEW_SYNC_PREVIEW);
        }
      }
    }
  }
}

// With a menu open, a letter that two items share only moves the highlight between them.
void ExpectUniqueAccessKeys(const QString& where, const QList<QAction*>& items) {
  // Collects the texts under the key they answer to, so that a clash can be reported with the
  // names of the items involved. The map covers one menu level only: a submenu is handled by a
  // call of its own, and may use a letter again that its parent menu uses.
  std::map<QKeySequence, QStringList> byKey;
  for (QAction* item : items) {
    if (item->isSeparator()) continue;
    // The mnemonic is Alt with the letter after the ampersand: "新建(&N)" gives Alt+N. A text
    // without such a letter gives an empty sequence and cannot clash.
    const QKeySequence key = QKeySequence::mnemonic(item->text());
    if (!key.isEmpty()) byKey[key] << item->text();
    if (item->menu() != nullptr) {
      ExpectUniqueAccessKeys(where + u'/' + item->text(), item->menu()->actions());
    }
  }
  for (const auto& [key, texts] : byKey) {
    EXPECT_EQ(texts.size(), 1) << where.toStdString() << ": " << key.toString().toStdString()
                               << " in " << texts.join(QStringLiteral(", ")).toStdString();
  }
}

TEST_F(CommandTableTest, EveryMenuGivesEachAccessKeyToOneItem) {
  // The recent files take their numbers, visible or not.
  for (int id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_FILE4; ++id) {
    // Putting the id into the path makes four different files, so that no entry replaces another
    // and the four recent items all have a text to check.
    app->GetRecentFileList().Add(QStringLiteral("/lyrics/%1.lrc").arg(id));
  }
  const QList<QAction*> titles = frame->menuBar()->actions();
  ASSERT_FALSE(titles.isEmpty());
  ExpectUniqueAccessKeys(QStringLiteral("menu bar"), titles);
  // These two pin the letters themselves, since the check above would also pass if an item had
  // lost its access key.
  EXPECT_EQ(QKeySequence::mnemonic(frame->Action(ID_FILE_OPEN_AUDIO)->text()),
            QKeySequence(Qt::ALT | Qt::Key_U));
  EXPECT_EQ(QKeySequence::mnemonic(frame->Action(ID_FILE_SAVE_AS)->text()),
            QKeySequence(Qt::ALT | Qt::Key_A));
}

// The right-click menus of the lyrics and of a header field are Qt's own, in the program's
// language; they are menus of the window too.
TEST_F(CommandTableTest, TheEditorsContextMenusGiveEachAccessKeyToOneItem) {
  view->insertPlainText(QStringLiteral("la"));
  view->selectAll();
  // Qt hands the new menu over to the caller, hence the unique_ptr.
  const std::unique_ptr<QMenu> lyrics(view->createStandardContextMenu());
  // An empty menu would pass the check of the keys without testing anything, so a few items are
  // required first.
  ASSERT_GT(lyrics->actions().size(), 3);
  ExpectUniqueAccessKeys(QStringLiteral("lyrics"), lyrics->actions());
  const std::unique_ptr<QMenu> field(
      frame->m_wndHeaderBar->GetDlgItem(IDC_ARTIST)->createStandardContextMenu());
  ASSERT_GT(field->actions().size(), 3);
  ExpectUniqueAccessKeys(QStringLiteral("header field"), field->actions());
}

TEST_F(CommandTableTest, EveryKeyReachesOneCommandAnywhereInTheWindow) {
  // Turns the table around, from key to the ids that use it. A command may have more than one key,
  // as paste has Ctrl+V in its menu text and Shift+Ins below, so each of its keys gets an entry.
  std::map<QKeySequence, std::vector<int>> bound;
  for (const auto& [id, action] : frame->Commands().Actions()) {
    for (const QKeySequence& key : action->shortcuts()) bound[key].push_back(id);
    if (!action->shortcuts().isEmpty()) {
      // Qt fires a window shortcut only for an action that belongs to a widget of the active
      // window. Adding the action to the frame itself keeps its key working wherever the focus is
      // in the window, and also for commands that sit in no menu.
      EXPECT_EQ(action->shortcutContext(), Qt::WindowShortcut);
      EXPECT_TRUE(frame->actions().contains(action)) << action->objectName().toStdString();
    }
  }
  for (const auto& [key, ids] : bound) {
    // When two enabled actions of a window share a key, Qt reports it as ambiguous and triggers
    // neither, so one doubled key silences both commands.
    EXPECT_EQ(ids.size(), 1u) << key.toString().toStdString();
  }
  const std::vector<std::pair<const char*, int>> spots = {
      {"F1", ID_TAG_ADD},           {"F3", ID_TAG_DELETE_ALL},
      {"F8", ID_PLAY_BACK},         {"Ctrl+U", ID_FILE_OPEN_AUDIO},
      {"Shift+Ins", ID_EDIT_PASTE}, {"Alt+Backspace", ID_EDIT_UNDO},
  };
  for (const auto& [keyName, id] : spots) {
    SCOPED_TRACE(keyName);
    const auto it = bound.find(QKeySequence::fromString(QString::fromLatin1(keyName)));
    ASSERT_NE(it, bound.end());
    // Comparing the whole list checks at once that the key leads to this command and to no second
    // one.
    EXPECT_EQ(it->second, std::vector<int>{id});
  }
}

TEST_F(CommandTableTest, EveryVisibleItemHasAPromptAndTheActionCarriesIt) {
  // The one command whose string is empty: the pane stays blank while it is highlighted.
  const std::set<int> silent = {ID_TAG_DELETE_ALL};
  std::set<int> visible;
  for (QAction* menu : frame->menuBar()->actions()) CollectItemIds(menu->menu(), visible);
  for (const int id : CCommandTable::StandardToolBar()) visible.insert(id);
  for (const int id : CCommandTable::PlayBar()) visible.insert(id);
  // CollectItemIds leaves separators out, but the id lists of the toolbars may hold ID_SEPARATOR,
  // which is no command and has no prompt.
  visible.erase(ID_SEPARATOR);
  for (const int id : visible) {
    SCOPED_TRACE(id);
    // Read it as: the prompt is empty exactly when the id is in silent. For an ordinary id the
    // count is 0, the right side is true, and isEmpty() must be false; for ID_TAG_DELETE_ALL both
    // turn around. A prompt added to that command therefore fails here until it is taken out of
    // silent.
    EXPECT_NE(CCommandTable::Prompt(id).isEmpty(), silent.count(id) == 0);
    EXPECT_EQ(frame->Action(id)->statusTip(), CCommandTable::Prompt(id));
  }
  struct Spot {
    int id;
    const char* prompt;
    const char* toolTip;
  };
  for (const Spot& row :
       {Spot{ID_TAG_ADD, "添加时间标签", "添加标签"},
        Spot{ID_TAG_SHIFT_PLUS, "将所有时间标签推迟0.5秒", "所有时间标签推迟0.5秒"},
        Spot{ID_PLAY_CLOCK, "当前时间/总时间", "当前时间/总时间"},
        Spot{ID_APP_EXIT, "退出应用程序；提示保存文档", "退出"}}) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(CCommandTable::Prompt(row.id).toStdString(), row.prompt);
    EXPECT_EQ(CCommandTable::ToolTip(row.id).toStdString(), row.toolTip);
    EXPECT_EQ(frame->Action(row.id)->toolTip().toStdString(), row.toolTip);
  }
}

// Ids of a toolbar's items, left to right; the slider and the clock stand for their ids.
std::vector<int> BarItems(const QToolBar* bar, const CMainFrame* frame) {
  std::vector<int> ids;
  for (QAction* action : bar->actions()) {
    // The slider, clock and speed are widgets placed in the bar, so they are known by their
    // pointers and not by the data of their actions. Only the remaining items are asked for their
    // id.
    QWidget* widget = bar->widgetForAction(action);
    if (action->isSeparator()) {
      ids.push_back(ID_SEPARATOR);
    } else if (widget == frame->m_wndSlider) {
      ids.push_back(ID_PLAY_SLIDER);
    } else if (widget == frame->m_wndClock) {
      ids.push_back(ID_PLAY_CLOCK);
    } else if (widget == frame->m_wndRate) {
      // The speed shows as part of the clock.
      continue;
    } else {
      ids.push_back(action->data().toInt());
    }
  }
  return ids;
}

TEST_F(CommandTableTest, ToolbarsCarryTheirButtonsInOrder) {
  EXPECT_EQ(BarItems(frame->m_wndToolBar, frame),
            (std::vector<int>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR, ID_EDIT_CUT,
                              ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_FONT, ID_VIEW_LYRIC_TIME,
                              ID_SEPARATOR, ID_APP_ABOUT}));
  EXPECT_EQ(
      BarItems(frame->m_wndPlayBar, frame),
      (std::vector<int>{ID_FILE_OPEN_AUDIO, ID_PLAY_PLAY, ID_PLAY_PAUSE, ID_PLAY_STOP,
                        ID_PLAY_FORWARD, ID_PLAY_BACK, ID_SEPARATOR, ID_PLAY_SLIDER, ID_PLAY_CLOCK,
                        ID_SEPARATOR, ID_TAG_PRECISE, ID_TAG_ADD, ID_TAG_DELETE}));
  // A braced list in a range-based for needs one element type, so the play bar is cast to its base
  // class.
  for (QToolBar* bar : {frame->m_wndToolBar, static_cast<QToolBar*>(frame->m_wndPlayBar)}) {
    SCOPED_TRACE(bar->objectName().toStdString());
    EXPECT_TRUE(bar->isMovable());
    EXPECT_TRUE(bar->isFloatable());
    EXPECT_EQ(bar->allowedAreas(), Qt::AllToolBarAreas);
    for (QAction* action : bar->actions()) {
      QWidget* widget = bar->widgetForAction(action);
      if (!action->isSeparator() && widget != frame->m_wndSlider && widget != frame->m_wndClock &&
          widget != frame->m_wndRate) {
        EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
      }
    }
  }
  EXPECT_EQ(frame->toolBarArea(frame->m_wndToolBar), Qt::TopToolBarArea);
  EXPECT_EQ(frame->toolBarArea(frame->m_wndPlayBar), Qt::TopToolBarArea);
  // The break puts the play bar on a row of its own below the standard one, though both are in the
  // top area.
  EXPECT_TRUE(frame->toolBarBreak(frame->m_wndPlayBar));
}

TEST_F(CommandTableTest, EveryCommandIsReachable) {
  // Gathers the ids a user can get at by one of three ways: the window's menus, the two toolbars,
  // or a key. One way is enough.
  std::set<int> reached;
  for (QMenu* menu : frame->Menus()) CollectItemIds(menu, reached);
  for (const int id : CCommandTable::StandardToolBar()) reached.insert(id);
  for (const int id : CCommandTable::PlayBar()) reached.insert(id);
  for (const auto& [id, action] : frame->Commands().Actions()) {
    if (!action->shortcuts().isEmpty()) reached.insert(id);
  }
  // Printer set-up, direct printing and the preview have handlers and no place of their own in
  // the window.
  const std::set<int> handlersOnly = {ID_FILE_PRINT_SETUP, ID_FILE_PRINT_DIRECT,
                                      ID_FILE_PRINT_PREVIEW};
  for (const CommandInfo& row : CCommandTable::Rows()) {
    // Fails in both directions: for a command that has no place in the window and is not listed in
    // handlersOnly, and for a listed one that has since been given a place. Either change means
    // updating the set.
    EXPECT_NE(reached.count(row.id) != 0, handlersOnly.count(row.id) != 0) << row.name;
  }
}

TEST_F(CommandTableTest, OneActionPerIdAndIdsAreUnique) {
  std::set<int> ids;
  for (const CommandInfo& row : CCommandTable::Rows()) {
    // insert() reports false in second when the id is already there, which catches two rows with
    // the same id.
    EXPECT_TRUE(ids.insert(row.id).second) << row.id;
    ASSERT_NE(frame->Action(row.id), nullptr) << row.name;
    EXPECT_EQ(frame->Action(row.id)->data().toInt(), row.id);
    // Compares addresses, so Rows() and Find() must both refer to the same stored table; a copy
    // returned by either would fail even with equal contents.
    EXPECT_EQ(CCommandTable::Find(row.id), &row);
  }
  // An id outside the table must give null and an empty prompt, so callers can ask about an id
  // without knowing whether it has a row.
  EXPECT_EQ(CCommandTable::Find(12345), nullptr);
  EXPECT_TRUE(CCommandTable::Prompt(12345).isEmpty());
}

}  // namespace
