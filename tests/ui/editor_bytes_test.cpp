#include "ui/editor_bytes.h"

#include "text/gbk_codec.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <string>

namespace {

// 你好 = C4E3 BAC3; the second character of "\x81\x5B" has the byte of "[" as its second byte.
const std::string kNiHao = "\xC4\xE3\xBA\xC3";
const std::string kBracketTrail = "\x81\x5B";

class EditorBytesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_editor.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_editor.resize(600, 300);
    m_editor.show();
    QApplication::processEvents();
  }

  void SetText(const std::string& gbk) {
    QString text = GbkToQString(gbk);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_editor.setPlainText(text);
    QApplication::processEvents();
  }

  QPlainTextEdit m_editor;
  CEditorBytes m_bytes{m_editor};
};

TEST_F(EditorBytesTest, WindowTextGivesBackTheBytesWithCrLf) {
  const std::string text = kNiHao + "ab\r\n" + kBracketTrail + "[00:01.00]\r\n\r\nend";
  SetText(text);
  EXPECT_EQ(m_bytes.WindowText(), text);
  EXPECT_EQ(m_bytes.TextLength(), text.size());
}

TEST_F(EditorBytesTest, MapsByteIndicesToCharactersAndBack) {
  // bytes: 0-1 你, 2-3 好, 4 'a', 5-6 CR LF, 7 'b'
  SetText(kNiHao + "a\r\nb");
  struct Row {
    std::size_t index;
    int position;
    std::size_t readBack;
  };
  const Row rows[] = {
      {0, 0, 0},             // start of 你
      {1, 0, 0},             // second byte of 你 stands for its start
      {2, 1, 2},             // 好
      {3, 1, 2}, {4, 2, 4},  // 'a'
      {5, 3, 5},             // CR: the end of the first line
      {6, 3, 5},             // LF of the pair: also the end of the line
      {7, 4, 7},             // 'b' on the second line
      {8, 5, 8},             // the end of the text
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.index);
    EXPECT_EQ(m_bytes.PositionFromIndex(row.index), row.position);
    EXPECT_EQ(m_bytes.IndexFromPosition(row.position), row.readBack);
  }
}

TEST_F(EditorBytesTest, DisplayLinesFollowTheWrapping) {
  // One long paragraph of words in a narrow window wraps into several display lines.
  std::string paragraph;
  for (int i = 0; i < 40; ++i) paragraph += "word" + std::to_string(i) + " ";
  SetText(paragraph + "\r\nlast");
  m_editor.resize(160, 300);
  QApplication::processEvents();

  const int lastLine = m_bytes.LineFromChar(m_bytes.TextLength());
  ASSERT_GT(lastLine, 2) << "the paragraph should wrap in a narrow window";
  EXPECT_EQ(m_bytes.LineFromChar(0), 0);

  std::size_t covered = 0;
  for (int line = 0; line <= lastLine; ++line) {
    SCOPED_TRACE(line);
    const std::optional<std::size_t> start = m_bytes.LineIndex(line);
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(m_bytes.LineFromChar(*start), line);
    EXPECT_GE(*start, covered);
    covered = *start + m_bytes.LineLength(*start);
    EXPECT_EQ(m_bytes.LineText(*start).size(), m_bytes.LineLength(*start));
  }
  EXPECT_EQ(m_bytes.LineText(*m_bytes.LineIndex(lastLine)), "last");
  EXPECT_FALSE(m_bytes.LineIndex(lastLine + 1).has_value());
  EXPECT_FALSE(m_bytes.LineIndex(-1).has_value());
}

TEST_F(EditorBytesTest, ReplacementCannotBeUndone) {
  SetText(kNiHao + "\r\nline");
  m_editor.textCursor().insertText(QStringLiteral("typed"));
  ASSERT_TRUE(m_editor.document()->isUndoAvailable());

  // "typed" 0-4, 你好 5-8, CR LF 9-10, "line" from 11
  m_bytes.SetSel(11, 11);
  m_bytes.ReplaceSelNoUndo("[00:01.00]");
  EXPECT_EQ(m_bytes.WindowText(), "typed" + kNiHao + "\r\n[00:01.00]line");
  EXPECT_EQ(m_bytes.SelectionStart(), 21u);
  EXPECT_FALSE(m_editor.document()->isUndoAvailable());
  m_editor.undo();
  EXPECT_EQ(m_bytes.WindowText(), "typed" + kNiHao + "\r\n[00:01.00]line");
}

TEST_F(EditorBytesTest, ReplacesASelectionSpanningCharacters) {
  SetText("[00:01.00]" + kNiHao + "[00:02.00]x\r\nnext");
  m_bytes.SetSel(0, 25);
  m_bytes.ReplaceSelNoUndo(kNiHao + "x");
  EXPECT_EQ(m_bytes.WindowText(), kNiHao + "x\r\nnext");
}

TEST_F(EditorBytesTest, BytesThatStartNoCharacterSurviveTheWidget) {
  // A stray 0x80, a lead byte followed by a line break, and 0xFF.
  const std::string damaged =
      "a\x80"
      "b\x81\r\nc\xFF" +
      kNiHao;
  SetText(damaged);
  EXPECT_TRUE(HasInvalidGbk(damaged));
  EXPECT_EQ(m_bytes.WindowText(), damaged);
  // 你 starts at byte 8, after the stray 0xFF
  EXPECT_EQ(m_bytes.IndexFromPosition(m_bytes.PositionFromIndex(8)), 8u);
  EXPECT_EQ(m_bytes.IndexFromPosition(m_bytes.PositionFromIndex(9)), 8u);
}

}  // namespace
