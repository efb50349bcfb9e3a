/*
 * Drives the program's main window through Qt events, actions and direct calls, then checks what a
 * user would see: titles, bars, prompts, the clock, dialogs and the clipboard. The window tests
 * run on a fixture that supplies the running program's frame, doc and view, plus a prompts object
 * whose queued answers stand in for the user and which records questions and errors. Several tests
 * feed a table of rows to one live window, so a row can depend on the state the row before it
 * left. Events that Qt queues are let through with processEvents or a timed wait before results
 * are read. Tests that may open a modal dialog schedule its closing beforehand, since the dialog
 * would otherwise hold up the test.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/ui/app_fixture.h"
#include "tests/ui/shown_title.h"
#include "ui/command_ids.h"
#include "ui/command_table.h"
#include "ui/header_bar.h"
#include "ui/slider_tool_bar.h"
#include "ui/status_indicators.h"

namespace {

using MainFrameTest = AppFixture;

// The title is checked through the document's setters, so the window must follow both a new path
// and a new title. Only the last part of the path is shown: a file in the folder 歌词 appears as
// 晴天.lrc. An empty title falls back to 无标题, even though a path was set before. No file is created
// for this.
TEST_F(MainFrameTest, TitleIsTheDocumentTitleThenTheProgramName) {
  EXPECT_EQ(ShownTitle(*frame).toStdString(), "无标题 - Mirelo歌词编辑器");
  doc->SetPathName(QDir::temp().filePath(QStringLiteral("歌词/晴天.lrc")));
  EXPECT_EQ(ShownTitle(*frame).toStdString(), "晴天.lrc - Mirelo歌词编辑器");
  doc->SetTitle(QString());
  EXPECT_EQ(ShownTitle(*frame).toStdString(), "无标题 - Mirelo歌词编辑器");
  EXPECT_EQ(CMainFrame::ComposeTitle(QStringLiteral("a.kok")).toStdString(),
            "a.kok - Mirelo歌词编辑器");
}

// Each side is two thirds of the screen rounded down, raised to at least 760 x 560, then cut to
// the screen itself. 2560 gives 1706, not 1707. At 1280 x 800 the height of 533 is raised to 560,
// while the width of 853 stands. At 640 x 480 the minimum does not fit, so the whole screen is
// used.
TEST(FirstStartSizeTest, TwoThirdsOfTheScreenButNeverSmallerThanBefore) {
  struct Row {
    QSize available;
    QSize expected;
  };
  for (const Row& row :
       {Row{{1920, 1080}, {1280, 720}}, Row{{2560, 1410}, {1706, 940}},
        Row{{1280, 800}, {853, 560}}, Row{{800, 600}, {760, 560}}, Row{{640, 480}, {640, 480}}}) {
    EXPECT_EQ(CMainFrame::FirstStartSize(row.available), row.expected)
        << row.available.width() << "x" << row.available.height();
  }
}

// Restarts the program inside one test. The window's state is changed first, so that a restored
// value can be told from a first-start value.
TEST_F(MainFrameTest, SizeToolbarsAndStatusBarAreKeptForTheNextStart) {
  const QRect available = frame->screen()->availableGeometry();
  EXPECT_EQ(frame->size(), CMainFrame::FirstStartSize(available.size()));
  EXPECT_TRUE(available.contains(frame->geometry()));

  // The new size must differ from FirstStartSize, or the check after the restart would pass even
  // if nothing had been kept.
  frame->resize(frame->width() - 60, frame->height() - 40);
  const QSize chosen = frame->size();
  frame->addToolBar(Qt::LeftToolBarArea, frame->m_wndPlayBar);
  frame->Action(ID_VIEW_TOOLBAR)->trigger();
  frame->Action(ID_VIEW_STATUS_BAR)->trigger();
  // The layout is kept by a close that goes through, so it has to come before the program is torn
  // down. With an assertion here, a refused close ends the test instead of giving misleading size
  // failures later.
  ASSERT_TRUE(frame->close());

  // The old program is destroyed before the next one starts. From StartProgram on, frame is the
  // new window, so no widget or action pointer from before may be used again.
  app.reset();
  StartProgram();
  EXPECT_EQ(frame->size(), chosen);
  EXPECT_EQ(frame->toolBarArea(frame->m_wndPlayBar), Qt::LeftToolBarArea);
  EXPECT_TRUE(frame->m_wndToolBar->isHidden());
  EXPECT_FALSE(frame->Action(ID_VIEW_TOOLBAR)->isChecked());
  EXPECT_TRUE(frame->m_wndStatusBar->isHidden());
  EXPECT_FALSE(frame->Action(ID_VIEW_STATUS_BAR)->isChecked());

  // The marks still say what a toggle does next.
  frame->Action(ID_VIEW_TOOLBAR)->trigger();
  // Triggering once after the restart shows that bar and check mark were restored together: were
  // they out of step, this toggle would leave one of them wrong.
  EXPECT_FALSE(frame->m_wndToolBar->isHidden());
  EXPECT_TRUE(frame->Action(ID_VIEW_TOOLBAR)->isChecked());
}

// A window closed with a question answered Cancel stays, and keeps nothing.
TEST_F(MainFrameTest, ACancelledCloseKeepsNoLayout) {
  // Makes the size differ from the first-start size, so that a layout kept by mistake would show
  // up after the restart.
  frame->resize(frame->width() - 50, frame->height() - 50);
  doc->SetModifiedFlag(true);
  prompts.answers = {IUserPrompts::Answer::Cancel};
  EXPECT_FALSE(frame->close());
  // The flag is cleared so that the document no longer counts as unsaved when the program is torn
  // down. The answer given above was meant for the one close.
  doc->SetModifiedFlag(false);
  app.reset();
  StartProgram();
  EXPECT_EQ(frame->size(), CMainFrame::FirstStartSize(frame->screen()->availableGeometry().size()));
}

// The star in front of the title is followed through one continuous session. The steps build on
// each other and cannot be reordered: the second save, for example, finds a file name only because
// the first one set it.
TEST_F(MainFrameTest, TitleMarksUnsavedChangesUntilTheSave) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("晴天.lrc"));
  // One path is supplied for the first save, which has no file name yet. The later save goes to
  // the file already named.
  prompts.saveAnswers = {path};
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* title;
  };
  const std::vector<Step> steps = {
      {"typing in the lyrics", [this] { QTest::keyClicks(view, QStringLiteral("la")); },
       "*无标题 - Mirelo歌词编辑器"},
      {"the first save names the file", [this] { frame->Action(ID_FILE_SAVE)->trigger(); },
       "晴天.lrc - Mirelo歌词编辑器"},
      {"typing in a header field",
       [this] {
         QTest::keyClicks(frame->m_wndHeaderBar->GetDlgItem(IDC_TITLE), QStringLiteral("t"));
       },
       "*晴天.lrc - Mirelo歌词编辑器"},
      {"a save to the same file", [this] { frame->Action(ID_FILE_SAVE)->trigger(); },
       "晴天.lrc - Mirelo歌词编辑器"},
      {"shifting every tag", [this] { frame->Action(ID_TAG_SHIFT_PLUS)->trigger(); },
       "*晴天.lrc - Mirelo歌词编辑器"},
      {"New without saving",
       [this] {
         // Shifting the tags left the document modified, so New asks first. The answer has to be
         // in place before the action is triggered, because the question comes up during the
         // trigger.
         prompts.answers = {IUserPrompts::Answer::No};
         frame->Action(ID_FILE_NEW)->trigger();
       },
       "无标题 - Mirelo歌词编辑器"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(ShownTitle(*frame).toStdString(), step.title);
  }
  // A failed save would be reported here with its text, which explains a wrong title better than
  // the title comparison alone.
  EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
}

// The range of 0 to 100 makes the slider's value a whole percentage of the playing time, which the
// position tests below rely on. The alignment is tested one flag at a time, because the label may
// carry other flags as well.
TEST_F(MainFrameTest, SliderAndClockStartDisabledAtZero) {
  EXPECT_FALSE(frame->m_wndSlider->isEnabled());
  EXPECT_EQ(frame->m_wndSlider->minimum(), 0);
  EXPECT_EQ(frame->m_wndSlider->maximum(), 100);
  EXPECT_EQ(frame->m_wndSlider->value(), 0);
  EXPECT_EQ(frame->m_wndSlider->width(), 120);
  EXPECT_EQ(frame->m_wndClock->text().toStdString(), "0:00.00/00:00.00");
  EXPECT_EQ(frame->m_wndClock->width(), 100);
  EXPECT_TRUE(frame->m_wndClock->alignment() & Qt::AlignHCenter);
  EXPECT_TRUE(frame->m_wndClock->alignment() & Qt::AlignVCenter);
  EXPECT_EQ(frame->m_wndSlider->parentWidget(), frame->m_wndPlayBar);
}

// One call of ShowPosition with times in milliseconds. sliderBefore is set in advance to a value
// that mostly differs from sliderAfter, so a slider left untouched can be told from one moved to
// the right place.
struct PositionRow {
  const char* name;
  std::uint32_t pos;
  std::uint32_t len;
  bool updateSlider;
  int sliderBefore;
  int sliderAfter;
  const char* label;
};

TEST_F(MainFrameTest, ShowPositionMovesSliderAndLabel) {
  // The slider gets pos x 100 / len in whole numbers: 2053 x 100 / 205400 is just below 1 and
  // gives 0. A length of 0 must not be divided by and gives 0. 300000 of 205400 comes to 146,
  // which the slider's own maximum holds at 100. The label has no hours: 50,000,000 ms is 13
  // hours, 53 minutes and 20 seconds, and shows as 53:20.00.
  const std::vector<PositionRow> rows = {
      {"start", 0, 205400, true, 40, 0, "0:00.00/3:25.40"},
      {"half", 102700, 205400, true, 0, 50, "1:42.70/3:25.40"},
      {"percent truncates", 2053, 205400, true, 0, 0, "0:02.05/3:25.40"},
      {"end of medium", 205400, 205400, true, 0, 100, "3:25.40/3:25.40"},
      {"past the end stays at the maximum", 300000, 205400, true, 0, 100, "5:00.00/3:25.40"},
      {"no length puts the thumb home", 5000, 0, true, 70, 0, "0:05.00/0:00.00"},
      {"preview leaves the slider", 102700, 205400, false, 37, 37, "1:42.70/3:25.40"},
      // 50,000,000 x 100 wraps in 32 bits: 705,032,704 / 60,000,000 = 11
      {"beyond 42,949,672 ms wraps", 50000000, 60000000, true, 0, 11, "53:20.00/40:00.00"},
  };
  for (const PositionRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Putting the thumb in a known place for each row keeps the result of the row before from
    // deciding this one.
    frame->m_wndSlider->setValue(row.sliderBefore);
    frame->ShowPosition(row.pos, row.len, row.updateSlider);
    EXPECT_EQ(frame->m_wndSlider->value(), row.sliderAfter);
    EXPECT_EQ(frame->m_wndClock->text().toStdString(), row.label);
  }
}

// The signal count stands for writes to the label, since an equal text written again could not be
// seen from the text itself. The label shows hundredths, cut off: 1000 and 1004 ms both read
// 0:01.00, and 1010 is the first to read 0:01.01.
TEST_F(MainFrameTest, ShowPositionSetsTheLabelOnlyWhenItsTextChanges) {
  QSignalSpy sets(frame, &CMainFrame::clockTextSet);
  frame->ShowPosition(1000, 60000, true);
  frame->ShowPosition(1000, 60000, true);
  EXPECT_EQ(sets.count(), 1);
  // Same hundredth of a second: the text is the same, so the label is left alone.
  frame->ShowPosition(1004, 60000, true);
  EXPECT_EQ(sets.count(), 1);
  // With the slider left out, as in a preview, a changed text must still reach the label.
  frame->ShowPosition(1010, 60000, false);
  EXPECT_EQ(sets.count(), 2);
  EXPECT_EQ(frame->m_wndClock->text().toStdString(), "0:01.01/1:00.00");
}

// Counts the layout requests and paints that reach one widget, with the label text each
// paint shows.
class EventCounter : public QObject {
 public:
  // The widget is not owned and must be alive here. Counting begins at this point, so events
  // already handled before the counter was made are not included.
  explicit EventCounter(QWidget* widget) { widget->installEventFilter(this); }
  int m_nLayouts = 0;
  int m_nPaints = 0;
  // Holds the text at the moment of the last paint. The label's text() alone would tell what was
  // set, not whether it ever reached the screen.
  QString m_strPainted;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest) ++m_nLayouts;
    if (event->type() == QEvent::Paint) {
      ++m_nPaints;
      if (const auto* label = qobject_cast<QLabel*>(watched)) m_strPainted = label->text();
    }
    // Returning false passes the event on. Returning true would swallow it, and the widget would
    // neither lay itself out nor paint.
    return false;
  }
};

// The screens here show at most 60 pictures a second: times this far apart are each shown.
constexpr int kRefreshApartMs = 20;

TEST_F(MainFrameTest, ANewClockTextRepaintsTheClockAloneAndLaysOutNothing) {
  // An unexposed window gets no paint events, so the counts below would mean nothing without this
  // wait.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  // The slider's thumb moves here, and not again below.
  frame->ShowPosition(598000, 3599990, true);
  // Lets the layout and paints caused by that first position finish before the counters are
  // attached, so they are not counted against the later texts.
  QTest::qWait(kRefreshApartMs);
  EventCounter bar(frame->m_wndPlayBar);
  EventCounter clock(frame->m_wndClock);
  const QSize size = frame->m_wndClock->size();
  // New texts, narrower and wider, as while playing; the slider's percent stays the same.
  const std::vector<std::uint32_t> positions = {599000, 599990, 600000, 600010, 611110};
  // The percentage is 16 for the starting position and for every one of these: 598000 x 100 /
  // 3599990 is 16.6 and 611110 x 100 / 3599990 is 16.98. The thumb therefore stays put, and a
  // paint of the bar could not be excused by the slider.
  for (const std::uint32_t pos : positions) {
    frame->ShowPosition(pos, 3599990, true);
    // The wait gives each text a refresh of its own. Without it several texts could be merged into
    // one paint, and the count would fall short of the number of positions.
    QTest::qWait(kRefreshApartMs);
  }
  EXPECT_EQ(frame->m_wndClock->text().toStdString(), "10:11.11/59:59.99");
  // The width must hold although the minutes grow from one digit pair to another text such as
  // 10:11.11, since a new size would make the bar lay itself out again.
  EXPECT_EQ(frame->m_wndClock->size(), size);
  EXPECT_EQ(bar.m_nLayouts, 0);
  EXPECT_EQ(bar.m_nPaints, 0);
  EXPECT_EQ(clock.m_nPaints, static_cast<int>(positions.size())) << "each new time is shown";
  EXPECT_EQ(clock.m_strPainted.toStdString(), "10:11.11/59:59.99");
}

// The opposite case to the test before: the times come without a pause, and paints are expected to
// be merged while the label's text stays current.
TEST_F(MainFrameTest, TimesFasterThanTheScreenArePaintedWithTheNextRefreshTheLastOfThemShown) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  frame->ShowPosition(1000, 60000, true);
  // The paint of the first position has to be over before counting starts.
  QTest::qWait(kRefreshApartMs);
  EventCounter clock(frame->m_wndClock);
  QElapsedTimer loop;
  // The time the loop takes sets how many paints are allowed below. A loop of 5 ms gives 5 / 16 +
  // 1 = 1 refresh crossed and so at most 3 paints; one of 20 ms gives 2 and at most 4.
  loop.start();
  for (const std::uint32_t pos : {1010, 1020, 1030, 1040, 1050}) {
    frame->ShowPosition(pos, 60000, true);
    // Events are handled after each time, so that a repaint asked for at once would really happen
    // and be counted.
    QApplication::processEvents();
  }
  // A loaded machine may take several refreshes over the loop; each of those may show a picture,
  // and one more may come from a repaint of the bar that has nothing to do with the times. Five
  // pictures for five quick times is the fault.
  const int refreshesCrossed = static_cast<int>(loop.elapsed() / 16) + 1;
  // The text is the newest at once; the picture follows within a refresh or two, also when no
  // newer time comes after it, as when playback pauses.
  EXPECT_EQ(frame->m_wndClock->text().toStdString(), "0:01.05/1:00.00");
  // Leaves time for a delayed paint to arrive with no further position to set it off.
  QTest::qWait(100);
  EXPECT_GE(clock.m_nPaints, 1);
  EXPECT_LE(clock.m_nPaints, 2 + refreshesCrossed);
  EXPECT_EQ(clock.m_strPainted.toStdString(), "0:01.05/1:00.00");
}

// Compares two pictures of the same rectangle pixel by pixel. The clock's text is emptied first,
// so that any difference left comes from the background.
TEST_F(MainFrameTest, TheClockHasTheBarsOwnBackground) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  frame->m_wndClock->setText(QString());
  const QRect clock = frame->m_wndClock->geometry();
  // The bar alone, without its children, against the bar with an empty clock on it.
  QImage bar(clock.size(), QImage::Format_ARGB32_Premultiplied);
  // render draws over what the image already holds, and a new QImage starts with undefined
  // contents.
  bar.fill(Qt::transparent);
  frame->m_wndPlayBar->render(&bar, QPoint(), QRegion(clock), QWidget::DrawWindowBackground);
  // grab includes the children, so the clock is in this picture. The format is brought into line
  // with the other image, since QImage counts images of different formats as different.
  const QImage shown = frame->m_wndPlayBar->grab(clock).toImage().convertToFormat(bar.format());
  EXPECT_EQ(shown, bar);
}

// The bar alone at the clock's place, without its children, against what the clock shows.
void ExpectClockOnTheBarsBackground(CMainFrame* frame) {
  // Layout and palette changes may still be queued after the caller's change. The clock's place
  // must be read after they are handled, or the wrong part of the bar would be compared.
  QApplication::processEvents();
  const QRect clock = frame->m_wndClock->geometry();
  QImage bar(clock.size(), QImage::Format_ARGB32_Premultiplied);
  bar.fill(Qt::transparent);
  frame->m_wndPlayBar->render(&bar, QPoint(), QRegion(clock), QWidget::DrawWindowBackground);
  const QImage shown = frame->m_wndPlayBar->grab(clock).toImage().convertToFormat(bar.format());
  EXPECT_EQ(shown, bar);
}

TEST_F(MainFrameTest, TheClocksBackgroundFollowsTheBarWhenItChanges) {
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  frame->m_wndClock->setText(QString());
  // Checks the starting state first, so that a failure in a row below can be put down to that
  // row's change.
  ExpectClockOnTheBarsBackground(frame);
  struct Row {
    const char* name;
    std::function<void()> change;
  };
  // The changes add up and none is undone: the narrower window still has the new colours and the
  // hidden standard bar, and the floating bar comes last, because it leaves the window's layout
  // altogether.
  const std::vector<Row> rows = {
      {"new colours",
       [this] {
         QPalette palette = frame->m_wndPlayBar->palette();
         palette.setColor(QPalette::Window, QColor(200, 120, 40));
         frame->m_wndPlayBar->setPalette(palette);
       }},
      // The bar moves up to the first line and is the only one left there.
      {"standard bar hidden", [this] { frame->OnViewToolBar(); }},
      {"narrower window", [this] { frame->resize(520, frame->height()); }},
      {"floating", [this] { frame->m_wndPlayBar->setWindowFlags(Qt::Tool); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.change();
    // setWindowFlags hides a widget, so the floating bar has to be shown again before it is
    // grabbed. For the other rows the bar is already visible and this changes nothing.
    frame->m_wndPlayBar->show();
    ExpectClockOnTheBarsBackground(frame);
  }
}

// Enter and leave are sent straight to the widgets, so the test does not depend on where the real
// pointer is. After each leave the idle text must be back, which also keeps one row's prompt from
// passing for the next.
TEST_F(MainFrameTest, StatusBarShowsPromptWhilePointedAtAndIdleTextOtherwise) {
  EXPECT_EQ(frame->GetMessageText().toStdString(), "就绪");
  struct Row {
    const char* name;
    QWidget* widget;
    const char* prompt;
  };
  const std::vector<Row> rows = {
      {"new button", frame->m_wndToolBar->widgetForAction(frame->Action(ID_FILE_NEW)),
       "建立歌词文件"},
      {"font button", frame->m_wndToolBar->widgetForAction(frame->Action(ID_EDIT_FONT)),
       "设置编辑器字体"},
      {"add-tag button", frame->m_wndPlayBar->widgetForAction(frame->Action(ID_TAG_ADD)),
       "添加时间标签"},
      {"slider", frame->m_wndSlider, "播放进度"},
      {"clock", frame->m_wndClock, "当前时间/总时间"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // widgetForAction gives null for an action that is not on that bar, and sending an event to it
    // would crash instead of failing.
    ASSERT_NE(row.widget, nullptr);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(row.widget, &enter);
    EXPECT_EQ(frame->GetMessageText().toStdString(), row.prompt);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row.widget, &leave);
    EXPECT_EQ(frame->GetMessageText().toStdString(), "就绪");
  }
  EXPECT_EQ(frame->m_wndSlider->toolTip().toStdString(), "播放进度");
  EXPECT_EQ(frame->m_wndClock->toolTip().toStdString(), "当前时间/总时间");
  EXPECT_EQ(
      frame->m_wndPlayBar->widgetForAction(frame->Action(ID_PLAY_PLAY))->toolTip().toStdString(),
      "播放");
}

// Moves the highlight with setActiveAction while the menu is open, without mouse or keys. The idle
// text may come back only once the menu is closed: an item without a prompt empties the pane in
// between.
TEST_F(MainFrameTest, StatusBarShowsPromptOfTheHighlightedMenuItem) {
  QMenu* tagMenu = frame->Menus().at(2);
  tagMenu->popup(frame->mapToGlobal(QPoint(10, 10)));
  struct Row {
    int id;
    const char* prompt;
  };
  const std::vector<Row> rows = {
      {ID_TAG_ADD, "添加时间标签"},
      {ID_TAG_DELETE_ALL, ""},  // no prompt of its own: the pane is empty, not idle
      {ID_TAG_SHIFT_PLUS, "将所有时间标签推迟0.5秒"},
      {ID_TAG_SHIFT_MINUS, "将所有时间标签提前0.5秒"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    tagMenu->setActiveAction(frame->Action(row.id));
    EXPECT_EQ(frame->GetMessageText().toStdString(), row.prompt);
  }
  tagMenu->hide();
  // Gives work queued by the closing menu a chance to run before the idle text is checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(frame->GetMessageText().toStdString(), "就绪");
}

// Bars are tested with isHidden rather than isVisible: it tells whether the bar itself was hidden,
// and does not depend on the window being on screen.
TEST_F(MainFrameTest, ViewMenuTogglesOnlyTheStandardToolbarAndTheStatusBar) {
  QAction* toolbar = frame->Action(ID_VIEW_TOOLBAR);
  QAction* statusBar = frame->Action(ID_VIEW_STATUS_BAR);
  EXPECT_TRUE(toolbar->isChecked());
  EXPECT_TRUE(statusBar->isChecked());

  toolbar->trigger();
  EXPECT_TRUE(frame->m_wndToolBar->isHidden());
  EXPECT_FALSE(frame->m_wndPlayBar->isHidden());
  EXPECT_FALSE(frame->m_wndHeaderBar->isHidden());
  EXPECT_FALSE(toolbar->isChecked());
  toolbar->trigger();
  EXPECT_FALSE(frame->m_wndToolBar->isHidden());
  EXPECT_TRUE(toolbar->isChecked());

  statusBar->trigger();
  EXPECT_TRUE(frame->m_wndStatusBar->isHidden());
  EXPECT_FALSE(statusBar->isChecked());
  statusBar->trigger();
  EXPECT_FALSE(frame->m_wndStatusBar->isHidden());
  EXPECT_TRUE(statusBar->isChecked());
  // No context menu offers to hide the other bars.
  EXPECT_EQ(frame->createPopupMenu(), nullptr);
}

// Menu item and button share one action, and the document holds the state. The test goes in from
// both ends: by triggering the action, and by changing the document directly.
TEST_F(MainFrameTest, PreciseToggleCarriesCheckMarkAndPressedButton) {
  QAction* precise = frame->Action(ID_TAG_PRECISE);
  auto* button = qobject_cast<QToolButton*>(frame->m_wndPlayBar->widgetForAction(precise));
  ASSERT_NE(button, nullptr);
  view->SetWindowText("abc");
  // The flag is cleared after the text is set, so that a modified document in the loop can only
  // come from the toggle.
  doc->SetModifiedFlag(false);

  // The third round shows that switching on works again after switching off, and not just from the
  // starting state.
  for (const bool expected : {true, false, true}) {
    SCOPED_TRACE(expected);
    precise->trigger();
    EXPECT_EQ(doc->IsPrecise(), expected);
    EXPECT_EQ(precise->isChecked(), expected);
    EXPECT_EQ(button->isChecked(), expected);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(view->GetWindowText(), "abc");
  }
  // The mark follows the document, whoever changed it.
  doc->SetPrecise(false);
  EXPECT_FALSE(precise->isChecked());
  EXPECT_FALSE(button->isChecked());
}

TEST_F(MainFrameTest, LyricTimeStaysDisabledWhateverTheText) {
  bool dialogOpened = false;
  for (const char* text : {"", "歌词"}) {
    SCOPED_TRACE(text);
    view->setPlainText(QString::fromUtf8(text));
    // Selecting everything gives the second text a selection, so that neither text nor selection
    // is what keeps the command disabled.
    view->selectAll();
    for (const int id : {ID_VIEW_LYRIC_TIME}) {
      EXPECT_FALSE(frame->Action(id)->isEnabled()) << id;
      EXPECT_FALSE(frame->m_wndToolBar->widgetForAction(frame->Action(id))->isEnabled()) << id;
      // A modal dialog would block here; close it and remember that it came up.
      QTimer::singleShot(0, [&dialogOpened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
          dialogOpened = true;
          modal->close();
        }
      });
      frame->Action(id)->trigger();
      // Runs the timer of this round before the next begins. It holds a reference to dialogOpened,
      // so it must not be left pending when the test ends.
      QCoreApplication::processEvents();
    }
  }
  EXPECT_FALSE(dialogOpened);
}

TEST_F(MainFrameTest, OnlyCommandsWithAnOwnerAreEnabled) {
  for (const int id : {ID_PLAY_CLOCK, ID_PLAY_SLIDER}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(frame->Action(id)->isEnabled());
  }
  for (const int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_TAG_ADD, ID_HELP_TIPS,
                       ID_TAG_SHIFT_PLUS, ID_APP_ABOUT, ID_VIEW_TOOLBAR}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(frame->Action(id)->isEnabled());
  }
}

// Keys reach the window while the user types in a header field.
class FocusedFieldTest : public AppFixture {
 protected:
  // The base must run first, since it creates frame. Shortcuts and focusWidget depend on an active
  // window, hence the wait before the focus is set. If an assertion fails in here, the test body
  // is not run, so the tests can take field as focused and not null.
  void SetUp() override {
    AppFixture::SetUp();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    field = frame->m_wndHeaderBar->GetDlgItem(IDC_ARTIST);
    field->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);
  }

  QLineEdit* field = nullptr;
};

// The key is sent to the field, not to the window, so it must get past the line edit to the
// command. One trigger exactly is required: none means the field kept the key. The field's text
// must come through unchanged.
TEST_F(FocusedFieldTest, FunctionKeysReachTheirCommands) {
  const std::vector<std::pair<Qt::Key, int>> rows = {
      {Qt::Key_F1, ID_TAG_ADD},      {Qt::Key_F2, ID_TAG_DELETE}, {Qt::Key_F3, ID_TAG_DELETE_ALL},
      {Qt::Key_F4, ID_PLAY_PLAY},    {Qt::Key_F5, ID_PLAY_PAUSE}, {Qt::Key_F6, ID_PLAY_STOP},
      {Qt::Key_F7, ID_PLAY_FORWARD}, {Qt::Key_F8, ID_PLAY_BACK},
  };
  field->setText(QStringLiteral("周杰伦"));
  for (const auto& [key, id] : rows) {
    SCOPED_TRACE(id);
    QSignalSpy triggered(frame->Action(id), &QAction::triggered);
    QTest::keyClick(field, key);
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(field->text().toStdString(), "周杰伦");
  }
}

TEST_F(FocusedFieldTest, CtrlPPrintsTheLyricsThroughThePrintDialog) {
  QString shown;
  // Has to be scheduled before the key is sent. The dialog runs its own event loop inside
  // keyClick, and the timer fires in that loop; the line after keyClick is not reached until the
  // dialog has closed.
  QTimer::singleShot(0, [&shown] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      shown = QString::fromLatin1(modal->metaObject()->className());
      modal->close();
    }
  });
  QTest::keyClick(field, Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(shown.toStdString(), "QPrintDialog");
}

// Open Audio and Save As once shared A, so that A only moved the highlight between them.
TEST_F(FocusedFieldTest, EachAccessKeyOfTheFileMenuRunsItsOwnItem) {
  QMenu* fileMenu = frame->Menus().at(0);
  // The spies live through both rounds, so the rows hold running totals: U brings audio to 1, and
  // A then leaves it at 1 and brings saveAs to 1.
  QSignalSpy audio(frame->Action(ID_FILE_OPEN_AUDIO), &QAction::triggered);
  QSignalSpy saveAs(frame->Action(ID_FILE_SAVE_AS), &QAction::triggered);
  struct Row {
    Qt::Key key;
    int audio;
    int saveAs;
  };
  for (const Row& row : {Row{Qt::Key_U, 1, 0}, Row{Qt::Key_A, 1, 1}}) {
    SCOPED_TRACE(QKeySequence(row.key).toString().toStdString());
    // The menu closes once an item has run, so each key needs it opened again.
    fileMenu->popup(frame->mapToGlobal(QPoint(0, 0)));
    QTest::keyClick(fileMenu, row.key);
    // The dialogs the items open are cancelled.
    EXPECT_EQ(audio.count(), row.audio);
    EXPECT_EQ(saveAs.count(), row.saveAs);
    EXPECT_FALSE(fileMenu->isVisible());
  }
  // The spies only show that the actions fired. Two file dialogs in total show that each of them
  // also got as far as asking for a file.
  EXPECT_EQ(prompts.fileDialogs, 2);
}

// Opening by access key highlights the first item at once, whereas a menu opened with popup, as in
// the tests above, starts with an item chosen by the test.
TEST_F(FocusedFieldTest, MenuOpenedFromTheKeyboardShowsTheFirstItemsPrompt) {
  QTest::keyClick(field, Qt::Key_L, Qt::AltModifier);
  QCoreApplication::processEvents();
  QMenu* tagMenu = frame->Menus().at(2);
  ASSERT_TRUE(tagMenu->isVisible());
  EXPECT_EQ(frame->GetMessageText().toStdString(), "为每个字添加时间标记");
  QTest::keyClick(tagMenu, Qt::Key_Escape);
  QTest::keyClick(frame, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_EQ(frame->GetMessageText().toStdString(), "就绪");
}

TEST_F(FocusedFieldTest, MenuPromptsFollowTheHighlightOfTheArrowKeys) {
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int menu;  // the menu that is open afterwards
    const char* prompt;
  };
  // One walk through the menus, each step starting where the last one stopped. Down from the last
  // item goes round to the first, and Up from the first goes back to the last. A menu of -1 means
  // none may be open; otherwise the number is the index into Menus().
  const std::vector<Step> steps = {
      {Qt::Key_F, Qt::AltModifier, 0, "建立歌词文件"},
      {Qt::Key_Down, Qt::NoModifier, 0, "打开歌词文件"},
      {Qt::Key_Down, Qt::NoModifier, 0, "打开音频文件"},
      {Qt::Key_Down, Qt::NoModifier, 0, "保存当前歌词文件"},
      {Qt::Key_Down, Qt::NoModifier, 0, "将当前歌词以一个新文件名保存"},
      {Qt::Key_Down, Qt::NoModifier, 0, "选择下次保存时写入文件的编码"},
      {Qt::Key_Down, Qt::NoModifier, 0, "把带时间标签的歌词写成视频字幕"},
      {Qt::Key_Down, Qt::NoModifier, 0, "退出应用程序；提示保存文档"},  // over the separator
      {Qt::Key_Down, Qt::NoModifier, 0, "建立歌词文件"},
      {Qt::Key_Up, Qt::NoModifier, 0, "退出应用程序；提示保存文档"},
      {Qt::Key_Escape, Qt::NoModifier, -1, "就绪"},
      {Qt::Key_L, Qt::AltModifier, 2, "为每个字添加时间标记"},
      {Qt::Key_Down, Qt::NoModifier, 2, "添加时间标签"},
      {Qt::Key_Down, Qt::NoModifier, 2, "删除时间标签"},
      {Qt::Key_Down, Qt::NoModifier, 2, ""},  // 删除所有时间标签 has no prompt
      {Qt::Key_Down, Qt::NoModifier, 2, "将所有时间标签推迟0.5秒"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.prompt);
    // Keys go where the user's keys go: to the open menu, else to the focus.
    QWidget* target = QApplication::activePopupWidget() != nullptr
                          ? QApplication::activePopupWidget()
                          : QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, step.key, step.modifiers);
    // Handles whatever the key left in the queue before the open menu and the prompt are read.
    QCoreApplication::processEvents();
    if (step.menu >= 0) {
      EXPECT_EQ(QApplication::activePopupWidget(), frame->Menus().at(step.menu));
    } else {
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    EXPECT_EQ(frame->GetMessageText().toStdString(), step.prompt);
  }
  QTest::keyClick(frame->Menus().at(2), Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_EQ(frame->GetMessageText().toStdString(), "就绪");
}

// The lyrics stay fully selected throughout, so a key that went to them by mistake would cut, copy
// or replace them and show up in one of the checks.
TEST_F(FocusedFieldTest, EditingKeysActOnTheFieldNotOnTheLyrics) {
  view->SetWindowText("\xB8\xE8\xB4\xCA");  // 歌词
  view->selectAll();
  struct Row {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* fieldBefore;
    bool selectField;
    const char* clipboardBefore;
    const char* fieldAfter;
    const char* clipboardAfter;
  };
  // Where the key should copy or cut, the clipboard first holds x, so a key that does nothing is
  // noticed. Where it should paste, the field starts empty and unselected, and its new content can
  // only have come from the clipboard.
  const std::vector<Row> rows = {
      {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "周杰伦", true, "x", "周杰伦", "周杰伦"},
      {"Ctrl+Insert", Qt::Key_Insert, Qt::ControlModifier, "晴天", true, "x", "晴天", "晴天"},
      {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, "叶惠美", true, "x", "", "叶惠美"},
      {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, "七里香", true, "x", "", "七里香"},
      {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, "", false, "范特西", "范特西", "范特西"},
      {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, "", false, "八度空间", "八度空间",
       "八度空间"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    field->setText(QString::fromUtf8(row.fieldBefore));
    if (row.selectField) field->selectAll();
    QApplication::clipboard()->setText(QString::fromUtf8(row.clipboardBefore));
    QTest::keyClick(field, row.key, row.modifiers);
    EXPECT_EQ(field->text().toStdString(), row.fieldAfter);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), row.clipboardAfter);
    // The view's text is compared as the same bytes that were set, so any edit of the lyrics in
    // any row would fail here.
    EXPECT_EQ(view->GetWindowText(), "\xB8\xE8\xB4\xCA");
  }
}

// Both the lyrics and the field have something to undo, so undo must pick its target by focus. The
// letter d goes in front of abc, and dabc at the end shows that no undo or copy touched the
// lyrics.
TEST_F(FocusedFieldTest, UndoKeysAndMenuCommandsActOnTheField) {
  view->SetWindowText("abc");
  QTest::keyClicks(view, "d");  // something the lyrics could undo
  // Puts the focus back in the field in case typing into the lyrics has moved it; the commands
  // below depend on it.
  field->setFocus();
  field->clear();
  QTest::keyClicks(field, "ab");
  // Undoes the two typed letters in one step, as the menu command does with the three letters
  // typed next.
  QTest::keyClick(field, Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_TRUE(field->text().isEmpty());

  QTest::keyClicks(field, "xyz");
  EXPECT_TRUE(frame->Action(ID_EDIT_UNDO)->isEnabled());
  frame->Action(ID_EDIT_UNDO)->trigger();
  EXPECT_TRUE(field->text().isEmpty());

  field->setText(QStringLiteral("演唱者"));
  field->selectAll();
  // With the clipboard emptied, the text found in it afterwards must come from this copy.
  QApplication::clipboard()->clear();
  EXPECT_TRUE(frame->Action(ID_EDIT_COPY)->isEnabled());
  frame->Action(ID_EDIT_COPY)->trigger();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "演唱者");
  EXPECT_EQ(view->GetWindowText(), "dabc");
}

// Checks the enabled states as the conditions for them come and go: copy and cut need a selection,
// undo needs an edit, and paste needs something on the clipboard.
TEST_F(MainFrameTest, EditCommandsFollowTheLyricsWhenTheyHaveTheFocus) {
  view->setFocus();
  view->SetWindowText("abc");
  // Text set by the program leaves no selection and nothing to undo, so all three commands are off
  // although the lyrics are not empty.
  EXPECT_FALSE(frame->Action(ID_EDIT_COPY)->isEnabled());
  EXPECT_FALSE(frame->Action(ID_EDIT_CUT)->isEnabled());
  EXPECT_FALSE(frame->Action(ID_EDIT_UNDO)->isEnabled());
  view->selectAll();
  EXPECT_TRUE(frame->Action(ID_EDIT_CUT)->isEnabled());
  frame->Action(ID_EDIT_CUT)->trigger();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "abc");
  EXPECT_EQ(view->GetWindowText(), "");
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(frame->Action(ID_EDIT_PASTE)->isEnabled());
  // Pasting twice shows that the first paste left the clipboard filled and put the caret behind
  // the inserted text, giving abcabc.
  frame->Action(ID_EDIT_PASTE)->trigger();
  frame->Action(ID_EDIT_PASTE)->trigger();
  EXPECT_EQ(view->GetWindowText(), "abcabc");
  QApplication::clipboard()->clear();
  EXPECT_FALSE(frame->Action(ID_EDIT_PASTE)->isEnabled());
}

// Stands in for the desktop's file opener. setUrlHandler finds its slot by name, which needs
// Q_OBJECT and thus the moc include at the end of the source. It collects addresses instead of
// opening them, so a test can also show that none was asked for.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> urls;

 public slots:
  void open(const QUrl& url) { urls << url; }
};

TEST_F(MainFrameTest, UsageTipsOpenTheReadmeBesideTheProgram) {
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
  frame->Action(ID_HELP_TIPS)->trigger();
  // The handler is global and catcher lives on the stack. It is removed before the assertion,
  // which leaves the test at once when it fails.
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  ASSERT_EQ(catcher.urls.size(), 1);
  EXPECT_EQ(catcher.urls.front().toLocalFile().toStdString(),
            QDir(QCoreApplication::applicationDirPath())
                .filePath(QStringLiteral("Readme.txt"))
                .toStdString());
}

// The viewer the usage tips show, if one is open: a window of its own with the text.
QPlainTextEdit* ShownTextViewer(const QWidget* frame) {
  // The first match wins. The main window is passed over, so that a text editor inside it is never
  // taken for the viewer, and hidden windows do not count as open.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window == frame || !window->isVisible()) continue;
    if (auto* text = window->findChild<QPlainTextEdit*>()) return text;
  }
  return nullptr;
}

// No URL handler is set here, unlike in the test above, so the request to open the file really
// fails and the program has to show the text itself.
TEST_F(MainFrameTest, UsageTipsShowTheReadmeThemselvesWhenNoProgramOpensTextFiles) {
  const QString readme =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Readme.txt"));
  // The expected text is read from the same file the program uses, so the tips can be reworded
  // without touching the test. The file must lie beside the test program.
  QFile file(readme);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << readme.toStdString();
  const QString expected = QString::fromUtf8(file.readAll());
  // The offscreen platform knows no program for text files, as a bare desktop.
  ASSERT_FALSE(QDesktopServices::openUrl(QUrl::fromLocalFile(readme)));

  frame->Action(ID_HELP_TIPS)->trigger();
  QCoreApplication::processEvents();
  QPlainTextEdit* text = ShownTextViewer(frame);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->toPlainText(), expected);
  EXPECT_TRUE(text->isReadOnly());
  EXPECT_EQ(text->window()->windowTitle().toStdString(), "使用技巧");
  EXPECT_TRUE(prompts.errors.isEmpty());
}

// Ties the tips to the command table: a command that gains a key fails here until both texts name
// it. Commands without keys are passed over.
TEST(UsageTips, NameEveryKeyOfTheProgram) {
  // The Chinese tips and the English ones.
  for (const char* name : {"Readme.txt", "Readme_en.txt"}) {
    SCOPED_TRACE(name);
    QFile file(QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString tips = QString::fromUtf8(file.readAll());
    for (const CommandInfo& row : CCommandTable::Rows()) {
      const QString keys = QString::fromUtf8(row.keys);
      if (keys.isEmpty()) continue;
      // The key the menu names, where it names one.
      const QString menuText = QString::fromUtf8(row.menuText);
      // A menu text such as "Save\tCtrl+S" gives the part behind the tab, Ctrl+S. Without a tab
      // the first of the listed keys is taken: "Ctrl+C; Ctrl+Insert" gives Ctrl+C. The other keys
      // of that list are not demanded of the tips.
      const QString key = menuText.contains(u'\t') ? menuText.section(u'\t', 1)
                                                   : keys.section(QStringLiteral("; "), 0, 0);
      EXPECT_TRUE(tips.contains(key)) << row.name << " " << key.toStdString();
    }
  }
}

// A missing file must end in one error that names the path, with neither a request to the desktop
// nor an empty viewer window.
TEST_F(MainFrameTest, UsageTipsSaySoWhenTheReadmeIsMissing) {
  const QString missing = QDir::temp().filePath(QStringLiteral("versetta-no-such-dir/Readme.txt"));
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
  frame->ShowUsageTips(missing);
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  EXPECT_TRUE(catcher.urls.isEmpty());
  EXPECT_EQ(ShownTextViewer(frame), nullptr);
  ASSERT_EQ(prompts.errors.size(), 1);
  // Only the path is looked for, not the full wording, so the message can be reworded as long as
  // it says which file is missing.
  EXPECT_NE(prompts.errors.front().indexOf(missing), -1) << prompts.errors.front().toStdString();
}

TEST_F(MainFrameTest, ClosingAsksAboutUnsavedChanges) {
  struct Row {
    const char* name;
    bool modified;
    std::optional<IUserPrompts::Answer> answer;
    bool closed;
  };
  // An empty answer means that no question may be asked. The rows share one window, which has to
  // survive its own close, since its visibility is read right afterwards.
  const std::vector<Row> rows = {
      {"unmodified closes without asking", false, std::nullopt, true},
      {"cancel keeps the window", true, IUserPrompts::Answer::Cancel, false},
      // the save writes nothing (its dialog is cancelled), so the work must stay
      {"yes with nothing saved keeps the window", true, IUserPrompts::Answer::Yes, false},
      {"no closes", true, IUserPrompts::Answer::No, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Brings the window back after a row that closed it; otherwise the next close would start from
    // a hidden window.
    frame->show();
    doc->SetModifiedFlag(row.modified);
    // Questions pile up over the rows, so they are cleared to count those of this close alone.
    prompts.questions.clear();
    if (row.answer.has_value()) prompts.answers = {*row.answer};
    EXPECT_EQ(frame->close(), row.closed);
    EXPECT_EQ(prompts.questions.size(), row.answer.has_value() ? 1 : 0);
    EXPECT_EQ(frame->isVisible(), !row.closed);
  }
}

TEST_F(MainFrameTest, HeaderBarHoldsFourFieldsInTwoRows) {
  CHeaderBar* bar = frame->m_wndHeaderBar;
  QLineEdit* artist = bar->GetDlgItem(IDC_ARTIST);
  QLineEdit* title = bar->GetDlgItem(IDC_TITLE);
  QLineEdit* editor = bar->GetDlgItem(IDC_EDITOR);
  QLineEdit* album = bar->GetDlgItem(IDC_ALBUM);
  ASSERT_TRUE(artist && title && editor && album);
  // An id that belongs to no field gives null rather than some other field.
  EXPECT_EQ(bar->GetDlgItem(1004), nullptr);

  // Positions are compared with each other and not with fixed numbers, so fonts and styles may
  // change the sizes. Equal y makes a row and equal x makes a column.
  EXPECT_EQ(artist->y(), title->y());
  EXPECT_EQ(editor->y(), album->y());
  EXPECT_GT(editor->y(), artist->y());
  EXPECT_EQ(artist->x(), editor->x());
  EXPECT_EQ(title->x(), album->x());
  EXPECT_GT(title->x(), artist->x() + artist->width());
  // Tab goes artist, title, editor, album.
  const auto nextField = [](QWidget* widget) {
    // The focus chain also runs through widgets that Tab does not stop at, such as the labels, so
    // those are skipped. The chain is a ring, and the loop ends because the fields themselves
    // accept Tab.
    do {
      widget = widget->nextInFocusChain();
    } while (!(widget->focusPolicy() & Qt::TabFocus));
    return widget;
  };
  EXPECT_EQ(nextField(artist), title);
  EXPECT_EQ(nextField(title), editor);
  EXPECT_EQ(nextField(editor), album);

  std::vector<std::string> labels;
  for (const QLabel* label : bar->findChildren<QLabel*>())
    labels.push_back(label->text().toStdString());
  // findChildren follows the order in which the children were added, so this checks the order of
  // the labels as well as their texts.
  EXPECT_EQ(labels, (std::vector<std::string>{"演唱者", "标题", "编辑人", "专辑"}));

  bar->SetDlgItemText(IDC_ALBUM, QStringLiteral("叶惠美"));
  EXPECT_EQ(bar->GetDlgItemText(IDC_ALBUM).toStdString(), "叶惠美");
  EXPECT_EQ(album->text().toStdString(), "叶惠美");
  EXPECT_TRUE(bar->GetDlgItemText(IDC_ARTIST).isEmpty());

  // Fixed under the lyrics, across the window.
  EXPECT_GT(bar->y(), view->y() + view->height() - 1);
  EXPECT_EQ(bar->width(), view->width());
}

// An unknown lock state and a key that is off look the same: an empty pane. The three flags stand
// for caps, num and scroll, so {true, false, true} fills the first and last panes.
TEST_F(MainFrameTest, LockKeyPanesFollowTheStateAndStayEmptyWithoutIt) {
  CStatusIndicators* indicators = frame->Indicators();
  const std::vector<int> ids = {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
  // The offscreen platform has no keyboard state to read.
  EXPECT_FALSE(CStatusIndicators::ReadLockKeys().has_value());
  for (const int id : ids) EXPECT_TRUE(indicators->Pane(id)->text().isEmpty()) << id;

  indicators->Show(CStatusIndicators::LockKeys{true, false, true});
  EXPECT_EQ(indicators->Pane(ID_INDICATOR_CAPS)->text().toStdString(), "大写");
  EXPECT_TRUE(indicators->Pane(ID_INDICATOR_NUM)->text().isEmpty());
  EXPECT_EQ(indicators->Pane(ID_INDICATOR_SCRL)->text().toStdString(), "滚动");
  indicators->Show(CStatusIndicators::LockKeys{false, true, false});
  EXPECT_TRUE(indicators->Pane(ID_INDICATOR_CAPS)->text().isEmpty());
  EXPECT_EQ(indicators->Pane(ID_INDICATOR_NUM)->text().toStdString(), "数字");
  // Num was on until now, so an unknown state must clear what an earlier one left behind.
  indicators->Show(std::nullopt);
  for (const int id : ids) EXPECT_TRUE(indicators->Pane(id)->text().isEmpty()) << id;

  // Message pane first, then caps, num and scroll, left to right.
  const int message = frame->statusBar()->findChild<QLabel*>(QStringLiteral("m_wndMessage"))->x();
  EXPECT_LT(message, indicators->Pane(ID_INDICATOR_CAPS)->x());
  EXPECT_LT(indicators->Pane(ID_INDICATOR_CAPS)->x(), indicators->Pane(ID_INDICATOR_NUM)->x());
  EXPECT_LT(indicators->Pane(ID_INDICATOR_NUM)->x(), indicators->Pane(ID_INDICATOR_SCRL)->x());
}

// Passes in its own reader in place of the real keyboard, so each read can be counted and the
// state set at will. One read happens during construction.
TEST(StatusIndicators, ReadTheLockStateWhenTheProgramBecomesActiveAndNeverByThemselves) {
  QMainWindow window;
  auto* bar = new QStatusBar;
  window.setStatusBar(bar);
  int reads = 0;
  CStatusIndicators::LockKeys state{true, false, false};
  CStatusIndicators indicators(bar, [&] {
    ++reads;
    return std::optional<CStatusIndicators::LockKeys>(state);
  });
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(indicators.Pane(ID_INDICATOR_CAPS)->text().toStdString(), "大写");

  // Without news from the display server nothing is read: no timer wakes the program.
  state = {false, true, false};
  // Long enough for a polling timer to give itself away. The state has changed by now, so both the
  // count and the old text in the pane would reveal a read.
  QTest::qWait(600);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(indicators.Pane(ID_INDICATOR_CAPS)->text().toStdString(), "大写");

  // The signal is emitted by hand and handled before emit returns, so the count can be checked on
  // the next line. Becoming inactive must not cause a read; becoming active causes one, and the
  // panes then show the state changed above.
  emit qApp->applicationStateChanged(Qt::ApplicationInactive);
  EXPECT_EQ(reads, 1);
  emit qApp->applicationStateChanged(Qt::ApplicationActive);
  EXPECT_EQ(reads, 2);
  EXPECT_TRUE(indicators.Pane(ID_INDICATOR_CAPS)->text().isEmpty());
  EXPECT_EQ(indicators.Pane(ID_INDICATOR_NUM)->text().toStdString(), "数字");
}

}  // namespace

#include "main_frame_test.moc"
