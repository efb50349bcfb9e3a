#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontInfo>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/app_fixture.h"
#include "ui/command_ids.h"
#include "text/lyrics_text.h"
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

TEST_F(ViewTest, WidgetLineSeparatorsBecomeCrLf) {
  EXPECT_EQ(WidgetTextToLyrics(QStringLiteral("a\u2028b\u2029c\nd")), "a\r\nb\r\nc\r\nd");
  EXPECT_EQ(LyricsToWidgetText("a\r\n\r\rb\n").toStdString(), "a\n\n\nb\n");
}

TEST_F(ViewTest, LoadingIsNoEditButTypingIs) {
  doc->SetLyrics("\xB5\xDA\xD2\xBB\xD0\xD0\r\nsecond");
  doc->UpdateAllViews();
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
  // The document takes the text only when it needs it.
  EXPECT_EQ(doc->GetLyrics(), "\xB5\xDA\xD2\xBB\xD0\xD0\r\nsecond");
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
