/*
 * Tests the program's dialogs at two levels. The font and About dialogs are built directly and
 * their controls inspected, with FakePrompts answering for the font chooser. Message boxes and
 * file dialogs are opened for real over the main window. Such a modal dialog holds up the call
 * that opens it, so a timer has to be started first; it finds the dialog from inside the nested
 * event loop, notes what it shows and closes it. The checks follow once the call has returned.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/app_fixture.h"
#include "tests/ui/fake_prompts.h"
#include "ui/about_dlg.h"
#include "ui/command_ids.h"
#include "ui/font_settings_dlg.h"

namespace {

TEST(FontSettingsDlgTest, ControlsHaveTheirTextsAndStates) {
  FakePrompts prompts;
  const CFontSettingsDlg dlg(QFont(QStringLiteral("DejaVu Sans"), 12), prompts);
  EXPECT_EQ(dlg.windowTitle().toStdString(), "字体设置");
  struct Row {
    int id;
    const char* text;
    bool enabled;
  };
  // The tag font row and Apply are expected to be disabled; the other controls can be used.
  const std::vector<Row> rows = {
      {IDC_LYRIC_FONT_SAMPLE, "歌词字体演示", true},
      {IDC_LYRIC_FONT_SET, "设置...", true},
      {IDC_TAG_FONT_SAMPLE, "时间标记字体演示", false},
      {IDC_TAG_FONT_SET, "设置...", false},
      {1, "确定", true},
      {IDC_APPLY, "应用", false},
      {2, "取消", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    QWidget* control = dlg.GetDlgItem(row.id);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->isEnabled(), row.enabled);
    // A control here is either a label or a button, and the two classes share no text() to call,
    // so the cast decides which one is asked.
    if (const auto* label = qobject_cast<QLabel*>(control)) {
      EXPECT_EQ(label->text().toStdString(), row.text);
    } else {
      EXPECT_EQ(qobject_cast<QAbstractButton*>(control)->text().toStdString(), row.text);
    }
  }
  EXPECT_TRUE(qobject_cast<QPushButton*>(dlg.GetDlgItem(1))->isDefault());
  EXPECT_EQ(dlg.m_wndLyricSample, dlg.GetDlgItem(IDC_LYRIC_FONT_SAMPLE));
  EXPECT_EQ(dlg.m_wndTagSample, dlg.GetDlgItem(IDC_TAG_FONT_SAMPLE));
  // The sample shows the starting font from the first paint on.
  EXPECT_EQ(dlg.m_wndLyricSample->font().family().toStdString(), "DejaVu Sans");
}

TEST(FontSettingsDlgTest, EachChoiceStartsFromTheLastAndCancelKeepsIt) {
  FakePrompts prompts;
  const QFont start(QStringLiteral("DejaVu Sans"), 12);
  CFontSettingsDlg dlg(start, prompts);

  QFont underlined(QStringLiteral("DejaVu Serif"), 14);
  underlined.setUnderline(true);
  // The fake chooser returns this font at once; an empty optional stands for a cancelled chooser.
  prompts.fontToChoose = underlined;
  dlg.OnLyricFontSet();
  EXPECT_EQ(dlg.m_font, underlined);
  EXPECT_TRUE(dlg.m_wndLyricSample->font().underline());

  prompts.fontToChoose.reset();  // the chooser is cancelled
  dlg.OnLyricFontSet();
  EXPECT_EQ(dlg.m_font, underlined);

  // The first chooser must open on the font given to the constructor and the second on the
  // underlined choice, which shows that an accepted font becomes the next starting point.
  ASSERT_EQ(prompts.fontChooserStarts.size(), 2U);
  EXPECT_EQ(prompts.fontChooserStarts[0], start);
  EXPECT_EQ(prompts.fontChooserStarts[1], underlined);
  // Apply and the disabled row change nothing.
  dlg.OnApply();
  EXPECT_EQ(dlg.m_font, underlined);
}

TEST(AboutDlgTest, ShowsNameVersionAndTheRest) {
  const CAboutDlg dlg;
  EXPECT_EQ(dlg.windowTitle().toStdString(), "关于 Mirelo歌词编辑器");
  std::vector<std::string> texts;
  for (const QLabel* label : dlg.findChildren<QLabel*>()) {
    // Labels without text are skipped, so the indexes below count only the lines that can be read.
    if (!label->text().isEmpty()) texts.push_back(label->text().toStdString());
  }
  ASSERT_EQ(texts.size(), 4U);
  EXPECT_EQ(texts[0], "Versetta 1.0 版 Build050122");
  EXPECT_NE(texts[1].find("Mirelo"), std::string::npos);
  EXPECT_NE(texts[2].find("(C)"), std::string::npos);
  // Two line breaks make three lines in the last label.
  EXPECT_EQ(std::count(texts[3].begin(), texts[3].end(), '\n'), 2);
  const auto buttons = dlg.findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 1);
  EXPECT_EQ(buttons.front()->text().toStdString(), "确定");
  EXPECT_TRUE(buttons.front()->isDefault());
}

// What a message box showed, seen while it was open.
struct SeenBox {
  bool shown = false;
  // Both formats start as AutoText, which differs from the PlainText expected later, so a label
  // that was not found fails the test.
  Qt::TextFormat boxFormat = Qt::AutoText;
  Qt::TextFormat labelFormat = Qt::AutoText;
  QString text;
  QRect geometry;
};

// Looks at the next modal message box and closes it with its escape answer, as long as the
// returned timer lives.
std::unique_ptr<QTimer> WhenMessageBoxShows(SeenBox* seen) {
  auto poll = std::make_unique<QTimer>();
  poll->setInterval(5);
  // The lambda holds the raw pointer because ownership goes to the caller. The connection ends
  // with the timer, so the pointer does not outlive it, but seen must live as long as the timer
  // does.
  QObject::connect(poll.get(), &QTimer::timeout, [poll = poll.get(), seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    seen->shown = true;
    seen->boxFormat = box->textFormat();
    // This is the object name Qt gives the text label inside a message box.
    if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      seen->labelFormat = label->textFormat();
      seen->text = label->text();
    }
    seen->geometry = box->frameGeometry();
    poll->stop();
    box->reject();
  });
  poll->start();
  return poll;
}

// The real dialogs, over the real window.
class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.InitInstance({}));
    frame = app.GetMainWnd();
    doc = app.GetDocument();
    // The window must really be on the screen before its frame geometry can be compared with that
    // of a box.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  }

  CVersettaApp app;
  CMainFrame* frame = nullptr;
  CVersettaDoc* doc = nullptr;
  QTemporaryDir dir;
};

TEST_F(MessageBoxTest, NamesShowAsPlainTextInTheMiddleOfTheWindow) {
  // File names that read as HTML.
  const QString html = dir.filePath(QStringLiteral("<img src=x.png>晴天.lrc"));
  const QString withNul = dir.filePath(QStringLiteral("<img src=x.png>晴天.kok"));
  {
    QFile file(withNul);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is given because of the zero byte: the tag has 10 characters, then a, the zero
    // and b make 13. Without it the text would end after the a.
    file.write(QByteArray("[00:01.00]a\0b", 13));
  }
  struct Row {
    const char* name;
    std::function<void()> act;
  };
  // Each row brings up one kind of box. The file named by html is not created, so reading it gives
  // the error; the zero byte in the other file gives the warning; closing with unsaved changes
  // gives the question.
  const std::vector<Row> rows = {
      {"error", [&] { doc->ReadLyricsFile(html); }},
      {"warning", [&] { doc->ReadLyricsFile(withNul); }},
      {"question",
       [&] {
         doc->SetPathName(html, false);
         doc->SetModifiedFlag(true);
         frame->close();
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SeenBox seen;
    const auto poll = WhenMessageBoxShows(&seen);
    row.act();
    ASSERT_TRUE(seen.shown);
    // Makes sure the text would be taken for HTML if the format were left to Qt; otherwise the
    // checks for plain text would prove little.
    ASSERT_TRUE(Qt::mightBeRichText(seen.text)) << seen.text.toStdString();
    EXPECT_NE(seen.text.indexOf(QStringLiteral("<img src=x.png>晴天")), -1)
        << seen.text.toStdString();
    EXPECT_EQ(seen.boxFormat, Qt::PlainText);
    EXPECT_EQ(seen.labelFormat, Qt::PlainText);
    const QPoint offset = seen.geometry.center() - frame->frameGeometry().center();
    // Halving odd sizes can shift a centre by a pixel each way: an offset of (1, -1) has length 2
    // and still passes.
    EXPECT_LE(offset.manhattanLength(), 2)
        << "box centre off by " << offset.x() << ", " << offset.y();
  }
  // The question was answered with escape, which must cancel the closing.
  EXPECT_TRUE(frame->isVisible());
}

// The real open dialog of Ctrl+O, over the real window: its kinds of file, and the file of
// each kind that it lists.
TEST_F(MessageBoxTest, OpenDialogOffersLyricsTextAndEveryFile) {
  for (const char* name : {"a.lrc", "b.kok", "c.txt", "d.doc"}) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  doc->SetFilePath(dir.filePath(QStringLiteral("a.lrc")));
  QStringList filters;
  std::vector<QStringList> listed;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    // Stopped before the waits below, since qWait runs the event loop and a further tick would
    // enter this lambda again.
    poll.stop();
    filters = dialog->nameFilters();
    auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
    for (const QString& filter : filters) {
      dialog->selectNameFilter(filter);
      QStringList names;
      // The model fills the folder in the background.
      QTest::qWait(200);
      if (list != nullptr && list->model() != nullptr) {
        const QModelIndex root = list->rootIndex();
        for (int row = 0; row < list->model()->rowCount(root); ++row) {
          names << list->model()->index(row, 0, root).data().toString();
        }
      }
      // Sorted so that the order in which the dialog lists the files does not matter.
      names.sort();
      listed.push_back(names);
    }
    dialog->reject();
  });
  poll.start();
  // Returns only after the timer has rejected the dialog, so filters and listed are filled by the
  // next line.
  frame->Action(ID_FILE_OPEN)->trigger();
  EXPECT_EQ(filters, QStringList({"歌词文件 (*.lrc *.kok)", "文本文件 (*.txt)", "所有文件 (*)"}));
  const std::vector<QStringList> expected = {
      {"a.lrc", "b.kok"}, {"c.txt"}, {"a.lrc", "b.kok", "c.txt", "d.doc"}};
  EXPECT_EQ(listed, expected);
}

// The real Save As dialog of an Enhanced LRC file starts on its format; the .kok format chosen
// there writes the .kok text, with the .kok extension.
TEST_F(MessageBoxTest, SaveAsDialogWritesTheFormatChosenInIt) {
  const QString lrc = dir.filePath(QStringLiteral("song.lrc"));
  {
    QFile file(lrc);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[00:01.00]<00:01.00>a <00:01.50>b<00:02.00>");
  }
  ASSERT_TRUE(doc->ReadLyricsFile(lrc));
  QStringList filters;
  QString startFilter;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    poll.stop();
    filters = dialog->nameFilters();
    // Read before another filter is selected, as it is the format the dialog proposes by itself.
    startFilter = dialog->selectedNameFilter();
    dialog->selectNameFilter(QStringLiteral("精确歌词文件(*.kok)"));
    // The Save button's own slot.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  poll.start();
  frame->Action(ID_FILE_SAVE_AS)->trigger();
  EXPECT_EQ(filters,
            QStringList({"普通歌词文件(*.lrc)", "增强型 LRC (*.lrc)", "精确歌词文件(*.kok)"}));
  EXPECT_EQ(startFilter.toStdString(), "增强型 LRC (*.lrc)");
  QFile kok(dir.filePath(QStringLiteral("song.kok")));
  ASSERT_TRUE(kok.open(QIODevice::ReadOnly));
  // The line tag and the equal first word tag become one, and the other word tags change from
  // angle to square brackets. Only the end is compared, so text in front of the line does not
  // matter.
  EXPECT_TRUE(kok.readAll().endsWith("[00:01.00]a [00:01.50]b[00:02.00]"));
  // Saving also switches the open document to the chosen format.
  EXPECT_FALSE(doc->IsWordTagged());
  EXPECT_TRUE(doc->IsPrecise());
}

}  // namespace
