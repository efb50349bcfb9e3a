#include <QClipboard>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/ui/app_fixture.h"
#include "text/gbk_codec.h"
#include "ui/command_ids.h"
#include "ui/ui_fonts.h"

namespace {

using ViewTest = AppFixture;

TEST_F(ViewTest, TextCrossesAsGbkWithCrLf) {
  struct Row {
    const char* name;
    std::string in;
    std::string out;
    int blocks;
  };
  const std::vector<Row> rows = {
      {"empty", "", "", 1},
      {"cr lf", "a\r\nb", "a\r\nb", 2},
      {"lone lf is a line break", "a\nb", "a\r\nb", 2},
      {"lone cr is a line break", "a\rb", "a\r\nb", 2},
      {"trailing line end kept", "a\r\n", "a\r\n", 2},
      {"empty lines kept", "\r\n\r\nx", "\r\n\r\nx", 3},
      {"gbk text", "\xC4\xE3\xBA\xC3\r\n[00:01.00]\xCA\xC0\xBD\xE7",
       "\xC4\xE3\xBA\xC3\r\n[00:01.00]\xCA\xC0\xBD\xE7", 2},
      // a GBK second byte of 0x5C or 0x5B is no backslash or bracket
      {"second byte looks like ascii", "\x95\x5C\x81\x5B", "\x95\x5C\x81\x5B", 1},
      {"gb18030 four-byte character survives", "\x95\x32\x82\x36", "\x95\x32\x82\x36", 1},
      {"no-break space survives",
       "a\x81\x30\x84\x32"
       "b",
       "a\x81\x30\x84\x32"
       "b",
       1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    view->SetWindowText(row.in);
    EXPECT_EQ(view->GetWindowText(), row.out);
    EXPECT_EQ(view->document()->blockCount(), row.blocks);
  }
  // Held as a real no-break space, not as the plain space toPlainText() would give.
  EXPECT_EQ(view->document()->firstBlock().text(), QStringLiteral("a\u00A0b"));
}

// Every way text gets into the editor: line and paragraph separators and the line ends of other
// systems become plain line breaks, new paragraphs, so that tagging sees each line.
TEST_F(ViewTest, InsertedLineSeparatorsBecomeParagraphs) {
  const QString inserted = QStringLiteral("ab\u2028cd\u2029ef\rgh\r\nij\u2028");
  struct Row {
    const char* name;
    std::function<void()> insert;
  };
  const std::vector<Row> rows = {
      {"paste",
       [&] {
         QApplication::clipboard()->setText(inserted);
         QApplication::processEvents();  // the command is enabled once the clipboard has text
         frame->Action(ID_EDIT_PASTE)->trigger();
       }},
      {"Ctrl+V",
       [&] {
         QApplication::clipboard()->setText(inserted);
         QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
       }},
      {"drop",
       [&] {
         QMimeData mime;
         mime.setText(inserted);
         const QPointF at(4, 4);
         QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(view->viewport(), &enter);
         QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(view->viewport(), &drop);
       }},
      {"insertPlainText", [&] { view->insertPlainText(inserted); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    view->SetWindowText("");
    view->setFocus();
    row.insert();
    EXPECT_EQ(view->GetWindowText(), "ab\r\ncd\r\nef\r\ngh\r\nij\r\n");
    EXPECT_EQ(view->document()->blockCount(), 6);
    EXPECT_FALSE(view->document()->toRawText().contains(QChar::LineSeparator));
    EXPECT_EQ(view->textCursor().position(), view->document()->characterCount() - 1);
  }
  // A paste stays one step for undo.
  view->SetWindowText("x");
  view->moveCursor(QTextCursor::End);
  QApplication::clipboard()->setText(QStringLiteral("a\u2028b"));
  QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(view->GetWindowText(), "xa\r\nb");
  view->undo();
  EXPECT_EQ(view->GetWindowText(), "x");
  view->redo();
  EXPECT_EQ(view->GetWindowText(), "xa\r\nb");
}

TEST_F(ViewTest, LineSeparatorsOfALoadedFileStayAsTheyWere) {
  // U+2028 and U+2029 in GB18030: a file that holds them gets them back on save.
  const std::string lineSeparator = QStringToGbk(QStringLiteral("\u2028"));
  const std::string paragraphSeparator = QStringToGbk(QStringLiteral("\u2029"));
  ASSERT_EQ(lineSeparator.size(), 4u);
  const std::string text = "a" + lineSeparator + "b" + paragraphSeparator + "c\r\nd";
  view->SetWindowText(text);
  EXPECT_EQ(view->GetWindowText(), text);
  EXPECT_EQ(view->document()->blockCount(), 2);
  // Typing elsewhere leaves them alone.
  view->moveCursor(QTextCursor::End);
  QTest::keyClicks(view, "e");
  EXPECT_EQ(view->GetWindowText(), text + "e");
}

// Every character a file can hold comes back from the editor as the same bytes: the editor shows
// them and saves what it shows.
TEST_F(ViewTest, EveryCharacterSurvivesTheEditor) {
  std::vector<char32_t> scalars;
  for (char32_t scalar = 1; scalar <= 0x10FFFF; ++scalar) {
    if (scalar == u'\r' || scalar == u'\n' || (scalar >= 0xD800 && scalar <= 0xDFFF)) continue;
    scalars.push_back(scalar);
  }
  std::string text;
  constexpr std::size_t kPerLine = 64;
  for (std::size_t i = 0; i < scalars.size(); i += kPerLine) {
    if (i > 0) text += "\r\n";
    const std::size_t count = std::min(kPerLine, scalars.size() - i);
    text += QStringToGbk(QString::fromUcs4(&scalars[i], static_cast<qsizetype>(count)));
  }
  view->SetWindowText(text);
  const std::string back = view->GetWindowText();
  ASSERT_EQ(back.size(), text.size());
  if (back != text) {
    std::size_t at = 0;
    while (back[at] == text[at]) ++at;
    FAIL() << "first difference at byte " << at;
  }
}

TEST_F(ViewTest, LoadingIsNoEditButTypingIs) {
  doc->SetLyrics("\xB5\xDA\xD2\xBB\xD0\xD0\r\nsecond");
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(view->GetWindowText(), doc->GetLyrics());
  EXPECT_EQ(view->textCursor().position(), 0);
  // The loaded text is where undo starts.
  EXPECT_FALSE(view->document()->isUndoAvailable());

  view->SetWindowText("other");
  EXPECT_FALSE(doc->IsModified());
  view->OnInitialUpdate();
  EXPECT_FALSE(doc->IsModified());

  view->setFocus();
  QTest::keyClicks(view, "x");
  EXPECT_TRUE(doc->IsModified());
  // The editor shows the document's own text: what is typed is the document's at once.
  EXPECT_EQ(doc->GetLyrics(), "xother");
}

TEST_F(ViewTest, UndoOfAnEditAlsoCountsAsAnEdit) {
  QTest::keyClicks(view, "ab");
  doc->SetModifiedFlag(false);
  view->undo();
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(ViewTest, ShiftEnterIsAnOrdinaryLineBreak) {
  view->SetWindowText("ab");
  view->moveCursor(QTextCursor::Start);
  view->moveCursor(QTextCursor::Right);
  QTest::keyClick(view, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(view->GetWindowText(), "a\r\nb");
  EXPECT_EQ(view->document()->blockCount(), 2);
}

TEST_F(ViewTest, LongLinesWrapWithoutHorizontalScrolling) {
  EXPECT_EQ(view->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  frame->resize(400, 400);
  QCoreApplication::processEvents();
  std::string line;
  for (int i = 0; i < 40; ++i) line += "\xB8\xE8\xB4\xCA word ";  // 歌词
  view->SetWindowText(line);
  QCoreApplication::processEvents();
  const QTextBlock block = view->document()->firstBlock();
  ASSERT_NE(block.layout(), nullptr);
  EXPECT_GT(block.layout()->lineCount(), 1);
  EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
}

TEST_F(ViewTest, InitialUpdateSetsTheDefaultFontEveryTime) {
  const int dpi = view->logicalDpiY();
  EXPECT_EQ(view->m_font.pixelSize(), FontPixelHeight(10, dpi));
  EXPECT_EQ(view->m_font.families().value(0).toStdString(), "宋体");
  EXPECT_EQ(view->font().pixelSize(), FontPixelHeight(10, dpi));

  view->m_font = QFont(QStringLiteral("DejaVu Sans"), 20);
  view->setFont(view->m_font);
  doc->SetModifiedFlag(false);
  frame->Action(ID_FILE_NEW)->trigger();
  EXPECT_EQ(view->font().pixelSize(), FontPixelHeight(10, dpi));
  EXPECT_FALSE(doc->IsModified());

  if (!QFontDatabase::families().contains(QStringLiteral("WenQuanYi Micro Hei"))) {
    GTEST_SKIP() << "no Chinese font installed";
  }
  // Without SimSun the editor falls back to a Chinese face, not to one that draws boxes.
  if (!QFontDatabase::families().contains(QStringLiteral("SimSun"))) {
    EXPECT_EQ(QFontInfo(view->font()).family().toStdString(), "WenQuanYi Micro Hei");
  }
}

}  // namespace
