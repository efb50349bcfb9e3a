#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QToolBar>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/ui/app_fixture.h"
#include "ui/command_ids.h"
#include "ui/command_table.h"
#include "ui/slider_tool_bar.h"

namespace {

using CommandTableTest = AppFixture;

struct MenuRow {
  const char* title;
  std::vector<std::pair<int, const char*>> items;  // ID_SEPARATOR for a line
};

TEST_F(CommandTableTest, MenuTreeHasEveryItemWithItsTextInOrder) {
  const std::vector<MenuRow> expected = {
      {"文件(&F)",
       {{ID_FILE_NEW, "新建(&N)\tCtrl+N"},
        {ID_FILE_OPEN, "打开歌词文件(&O)...\tCtrl+O"},
        {ID_FILE_OPEN_AUDIO, "打开音频文件(&A)...\tCtrl+U"},
        {ID_FILE_SAVE, "保存(&S)\tCtrl+S"},
        {ID_FILE_SAVE_AS, "另存为(&A)..."},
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
        {ID_TAG_SHIFT_MINUS, "所有时间标签提前0.5秒"}}},
      {"播放(&P)",
       {{ID_PLAY_PLAY, "播放(&L)\tF4"},
        {ID_PLAY_PAUSE, "暂停(&P)\tF5"},
        {ID_PLAY_STOP, "停止(&O)\tF6"},
        {ID_PLAY_FORWARD, "快进5秒(&F)\tF7"},
        {ID_PLAY_BACK, "快退5秒(&B)\tF8"}}},
      {"查看(&V)", {{ID_VIEW_TOOLBAR, "工具栏(&T)"}, {ID_VIEW_STATUS_BAR, "状态栏(&S)"}}},
      {"帮助(&H)", {{ID_HELP_TIPS, "使用技巧(&S)"}, {ID_APP_ABOUT, "关于 Versetta(&A)..."}}},
  };

  const QList<QAction*> menus = frame->menuBar()->actions();
  ASSERT_EQ(static_cast<std::size_t>(menus.size()), expected.size());
  for (std::size_t m = 0; m < expected.size(); ++m) {
    SCOPED_TRACE(expected[m].title);
    EXPECT_EQ(menus[m]->text().toStdString(), expected[m].title);
    ASSERT_NE(menus[m]->menu(), nullptr);
    const QList<QAction*> items = menus[m]->menu()->actions();
    ASSERT_EQ(static_cast<std::size_t>(items.size()), expected[m].items.size());
    for (std::size_t i = 0; i < expected[m].items.size(); ++i) {
      const auto& [id, text] = expected[m].items[i];
      SCOPED_TRACE(text);
      if (id == ID_SEPARATOR) {
        EXPECT_TRUE(items[i]->isSeparator());
        continue;
      }
      EXPECT_EQ(items[i]->data().toInt(), id);
      EXPECT_EQ(items[i]->text().toStdString(), text);
      EXPECT_EQ(items[i]->menu(), nullptr);
    }
  }
}

TEST_F(CommandTableTest, TheTwentyOneAcceleratorsAndNoOthers) {
  const std::vector<std::pair<const char*, int>> expected = {
      {"Ctrl+C", ID_EDIT_COPY},     {"Ctrl+N", ID_FILE_NEW},
      {"Ctrl+O", ID_FILE_OPEN},     {"Ctrl+P", ID_FILE_PRINT},
      {"Ctrl+S", ID_FILE_SAVE},     {"Ctrl+U", ID_FILE_OPEN_AUDIO},
      {"Ctrl+V", ID_EDIT_PASTE},    {"Alt+Backspace", ID_EDIT_UNDO},
      {"Shift+Del", ID_EDIT_CUT},   {"F1", ID_TAG_ADD},
      {"F2", ID_TAG_DELETE},        {"F3", ID_TAG_DELETE_ALL},
      {"F4", ID_PLAY_PLAY},         {"F5", ID_PLAY_PAUSE},
      {"F6", ID_PLAY_STOP},         {"F7", ID_PLAY_FORWARD},
      {"F8", ID_PLAY_BACK},         {"Ctrl+Ins", ID_EDIT_COPY},
      {"Shift+Ins", ID_EDIT_PASTE}, {"Ctrl+X", ID_EDIT_CUT},
      {"Ctrl+Z", ID_EDIT_UNDO},
  };

  // Every key bound anywhere in the window, with the commands it reaches.
  std::map<QKeySequence, std::vector<int>> bound;
  for (const auto& [id, action] : frame->Commands().Actions()) {
    for (const QKeySequence& key : action->shortcuts()) bound[key].push_back(id);
    if (!action->shortcuts().isEmpty()) {
      EXPECT_EQ(action->shortcutContext(), Qt::WindowShortcut);
      EXPECT_TRUE(frame->actions().contains(action)) << action->objectName().toStdString();
    }
  }
  EXPECT_EQ(bound.size(), expected.size());
  for (const auto& [keyName, id] : expected) {
    SCOPED_TRACE(keyName);
    const auto it = bound.find(QKeySequence::fromString(QString::fromLatin1(keyName)));
    ASSERT_NE(it, bound.end());
    EXPECT_EQ(it->second, std::vector<int>{id});
  }
}

TEST_F(CommandTableTest, PromptAndToolTipOfEachCommand) {
  struct Row {
    int id;
    const char* prompt;
    const char* toolTip;
  };
  const std::vector<Row> rows = {
      {ID_TAG_PRECISE, "为每个字添加时间标记", "精确到字"},
      {ID_TAG_ADD, "添加时间标签", "添加标签"},
      {ID_TAG_DELETE, "删除时间标签", "删除标签"},
      {ID_PLAY_PLAY, "播放当前曲目", "播放"},
      {ID_PLAY_PAUSE, "暂停当前播放", "暂停"},
      {ID_PLAY_STOP, "停止当前播放", "停止"},
      {ID_PLAY_FORWARD, "向前快进5秒钟", "快进5秒"},
      {ID_PLAY_BACK, "向后快退5秒", "快退5秒"},
      {ID_EDIT_FONT, "设置编辑器字体", "字体"},
      {ID_VIEW_LYRIC_TIME, "以歌词/时间对照模式显示编辑", "歌词/时间对照模式"},
      {ID_PLAY_SLIDER, "播放进度", "播放进度"},
      {ID_PLAY_CLOCK, "当前时间/总时间", "当前时间/总时间"},
      {ID_FILE_OPEN_AUDIO, "打开音频文件", "打开音频文件"},
      {ID_TAG_SHIFT_PLUS, "将所有时间标签推迟0.5秒", "所有时间标签推迟0.5秒"},
      {ID_TAG_SHIFT_MINUS, "将所有时间标签提前0.5秒", "所有时间标签提前0.5秒"},
      {ID_TAG_DELETE_ALL, "", ""},
      {ID_HELP_TIPS, "查看使用技巧", "使用技巧"},
      {ID_FILE_NEW, "建立歌词文件", "新建"},
      {ID_FILE_OPEN, "打开歌词文件", "打开歌词"},
      {ID_FILE_SAVE, "保存当前歌词文件", "保存"},
      {ID_FILE_SAVE_AS, "将当前歌词以一个新文件名保存", "另存为"},
      {ID_FILE_PRINT, "打印活动文档", "打印"},
      {ID_EDIT_COPY, "复制被选对象并将其置于剪贴板上", "复制"},
      {ID_EDIT_CUT, "剪切被选对象并将其置于剪贴板上", "剪切"},
      {ID_EDIT_PASTE, "插入剪贴板内容", "粘贴"},
      {ID_EDIT_UNDO, "撤消最后一步操作", "撤消"},
      {ID_APP_ABOUT, "显示程序信息，版本号和版权", "关于"},
      {ID_APP_EXIT, "退出应用程序；提示保存文档", "退出"},
      {ID_VIEW_TOOLBAR, "显示或隐藏工具栏", "显隐工具栏"},
      {ID_VIEW_STATUS_BAR, "显示或隐藏状态栏", "显隐状态栏"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(CCommandTable::Prompt(row.id).toStdString(), row.prompt);
    EXPECT_EQ(CCommandTable::ToolTip(row.id).toStdString(), row.toolTip);
    const QAction* action = frame->Action(row.id);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->statusTip().toStdString(), row.prompt);
    if (*row.toolTip != '\0') {
      EXPECT_EQ(action->toolTip().toStdString(), row.toolTip);
    }
  }
}

// Ids of a toolbar's items, left to right; the slider and the clock stand for their ids.
std::vector<int> BarItems(const QToolBar* bar, const CMainFrame* frame) {
  std::vector<int> ids;
  for (QAction* action : bar->actions()) {
    QWidget* widget = bar->widgetForAction(action);
    if (action->isSeparator()) {
      ids.push_back(ID_SEPARATOR);
    } else if (widget == frame->m_wndSlider) {
      ids.push_back(ID_PLAY_SLIDER);
    } else if (widget == frame->m_wndClock) {
      ids.push_back(ID_PLAY_CLOCK);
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
  for (QToolBar* bar : {frame->m_wndToolBar, static_cast<QToolBar*>(frame->m_wndPlayBar)}) {
    SCOPED_TRACE(bar->objectName().toStdString());
    EXPECT_TRUE(bar->isMovable());
    EXPECT_TRUE(bar->isFloatable());
    EXPECT_EQ(bar->allowedAreas(), Qt::AllToolBarAreas);
    for (QAction* action : bar->actions()) {
      if (!action->isSeparator() && bar->widgetForAction(action) != frame->m_wndSlider &&
          bar->widgetForAction(action) != frame->m_wndClock) {
        EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
      }
    }
  }
  EXPECT_EQ(frame->toolBarArea(frame->m_wndToolBar), Qt::TopToolBarArea);
  EXPECT_EQ(frame->toolBarArea(frame->m_wndPlayBar), Qt::TopToolBarArea);
  EXPECT_TRUE(frame->toolBarBreak(frame->m_wndPlayBar));
}

enum class Owner { View, Document, Frame, App };

TEST_F(CommandTableTest, EachCommandReachesItsOwnerFirst) {
  const std::vector<std::pair<int, Owner>> rows = {
      {ID_TAG_PRECISE, Owner::View},
      {ID_TAG_ADD, Owner::View},
      {ID_TAG_DELETE, Owner::View},
      {ID_PLAY_PLAY, Owner::View},
      {ID_PLAY_PAUSE, Owner::View},
      {ID_PLAY_STOP, Owner::View},
      {ID_PLAY_FORWARD, Owner::View},
      {ID_PLAY_BACK, Owner::View},
      {ID_EDIT_FONT, Owner::View},
      {ID_VIEW_LYRIC_TIME, Owner::View},
      {ID_FILE_OPEN_AUDIO, Owner::View},
      {ID_TAG_SHIFT_PLUS, Owner::Document},
      {ID_TAG_SHIFT_MINUS, Owner::Document},
      {ID_TAG_DELETE_ALL, Owner::Document},
      {ID_HELP_TIPS, Owner::Frame},
      {ID_FILE_NEW, Owner::App},
      {ID_FILE_OPEN, Owner::Document},
      {ID_FILE_SAVE, Owner::Document},
      {ID_FILE_SAVE_AS, Owner::Document},
      {ID_FILE_PRINT_SETUP, Owner::App},
      {ID_FILE_PRINT, Owner::View},
      {ID_FILE_PRINT_DIRECT, Owner::View},
      {ID_FILE_PRINT_PREVIEW, Owner::View},
      {ID_EDIT_COPY, Owner::View},
      {ID_EDIT_CUT, Owner::View},
      {ID_EDIT_PASTE, Owner::View},
      {ID_EDIT_UNDO, Owner::View},
      {ID_APP_ABOUT, Owner::App},
      {ID_APP_EXIT, Owner::App},
      {ID_VIEW_TOOLBAR, Owner::Frame},
      {ID_VIEW_STATUS_BAR, Owner::Frame},
  };
  const std::vector<std::pair<Owner, CCommandTarget*>> route = {
      {Owner::View, view}, {Owner::Document, doc}, {Owner::Frame, frame}, {Owner::App, app.get()}};
  for (const auto& [id, owner] : rows) {
    SCOPED_TRACE(id);
    const auto first = std::find_if(route.begin(), route.end(), [id = id](const auto& stop) {
      return stop.second->HandlesCommand(id);
    });
    ASSERT_NE(first, route.end());
    EXPECT_EQ(first->first, owner);
  }
  // Every menu item has somebody to run it.
  for (QAction* menu : frame->menuBar()->actions()) {
    for (QAction* item : menu->menu()->actions()) {
      if (item->isSeparator()) continue;
      const int id = item->data().toInt();
      EXPECT_TRUE(std::any_of(route.begin(), route.end(), [id](const auto& stop) {
        return stop.second->HandlesCommand(id);
      })) << id;
    }
  }
}

TEST_F(CommandTableTest, OneActionPerIdAndIdsAreUnique) {
  std::set<int> ids;
  for (const CommandInfo& row : CCommandTable::Rows()) {
    EXPECT_TRUE(ids.insert(row.id).second) << row.id;
    ASSERT_NE(frame->Action(row.id), nullptr) << row.name;
    EXPECT_EQ(frame->Action(row.id)->data().toInt(), row.id);
    EXPECT_EQ(CCommandTable::Find(row.id), &row);
  }
  EXPECT_EQ(CCommandTable::Find(12345), nullptr);
  EXPECT_TRUE(CCommandTable::Prompt(12345).isEmpty());
}

}  // namespace
