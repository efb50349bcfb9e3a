#include "document/editor_bytes.h"

#include "text/gbk_codec.h"

#include <QApplication>
#include <QPlainTextEdit>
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

  // The selection is the editor's cursor, as in the lyrics view.
  void Select(std::size_t start, std::size_t end) {
    QTextCursor cursor = m_editor.textCursor();
    m_bytes.SetSel(cursor, start, end);
    m_editor.setTextCursor(cursor);
  }
  void ReplaceSelection(const std::string& bytes) {
    QTextCursor cursor = m_editor.textCursor();
    m_bytes.ReplaceSelNoUndo(cursor, bytes);
    m_editor.setTextCursor(cursor);
  }

  QPlainTextEdit m_editor;
  CEditorBytes m_bytes{*m_editor.document()};
};

TEST_F(EditorBytesTest, WindowTextGivesBackTheBytesWithCrLf) {
  const std::string text = kNiHao + "ab\r\n" + kBracketTrail + "[00:01.00]\r\n\r\nend";
  SetText(text);
  EXPECT_EQ(m_bytes.WindowText(), text);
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

  const int lastLine = m_bytes.LineFromChar(m_bytes.WindowText().size());
  ASSERT_GT(lastLine, 2) << "the paragraph should wrap in a narrow window";
  EXPECT_EQ(m_bytes.LineFromChar(0), 0);

  std::size_t covered = 0;
  for (int line = 0; line <= lastLine; ++line) {
    SCOPED_TRACE(line);
    const std::optional<std::size_t> start = m_bytes.LineIndex(line);
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(m_bytes.LineFromChar(*start), line);
    EXPECT_GE(*start, covered);
    covered = *start + m_bytes.LineText(*start).size();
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
  Select(11, 11);
  ReplaceSelection("[00:01.00]");
  EXPECT_EQ(m_bytes.WindowText(), "typed" + kNiHao + "\r\n[00:01.00]line");
  EXPECT_EQ(m_bytes.SelectionStart(m_editor.textCursor()), 21u);
  EXPECT_FALSE(m_editor.document()->isUndoAvailable());
  m_editor.undo();
  EXPECT_EQ(m_bytes.WindowText(), "typed" + kNiHao + "\r\n[00:01.00]line");
}

TEST_F(EditorBytesTest, ReplacesASelectionSpanningCharacters) {
  SetText("[00:01.00]" + kNiHao + "[00:02.00]x\r\nnext");
  Select(0, 25);
  ReplaceSelection(kNiHao + "x");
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

TEST_F(EditorBytesTest, OffsetsFollowEveryKindOfEdit) {
  SetText("[00:01.00]" + kNiHao + "\r\nsecond\r\n" + kNiHao + "third\r\nlast");
  // Each edit changes the widget the way typing, pasting and deleting do; a mapping built
  // afresh afterwards must agree with the one that followed the edits.
  const auto edit = [this](int position, int removeCount, const QString& insert) {
    QTextCursor cursor(m_editor.document());
    cursor.setPosition(position);
    cursor.setPosition(position + removeCount, QTextCursor::KeepAnchor);
    cursor.insertText(insert);
  };
  struct Step {
    int position;
    int removeCount;
    QString insert;
  };
  const Step steps[] = {
      {0, 0, QStringLiteral("\u4F60")},       // a character of two bytes at the start
      {5, 0, QStringLiteral("a\nb\nc")},      // two line breaks inside a line
      {3, 8, QString()},                      // a deletion across a line break
      {12, 0, QStringLiteral("\U0001F600")},  // a character of four bytes
      {m_editor.document()->characterCount() - 1, 0, QStringLiteral("\nend")},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.position);
    edit(std::min(step.position, m_editor.document()->characterCount() - 1), step.removeCount,
         step.insert);
    const CEditorBytes fresh(*m_editor.document());
    const std::size_t size = fresh.WindowText().size();
    EXPECT_EQ(m_bytes.WindowText(), fresh.WindowText());
    for (std::size_t index = 0; index <= size; ++index) {
      ASSERT_EQ(m_bytes.PositionFromIndex(index), fresh.PositionFromIndex(index)) << index;
    }
    for (int position = 0; position < m_editor.document()->characterCount(); ++position) {
      ASSERT_EQ(m_bytes.IndexFromPosition(position), fresh.IndexFromPosition(position)) << position;
    }
  }
}

TEST_F(EditorBytesTest, Utf8IndicesStepOverWholeCharacters) {
  // 你 (3 bytes), 😀 (4 bytes, two UTF-16 units), é (2 bytes)
  const std::string text = "\xE4\xBD\xA0\xF0\x9F\x98\x80\xC3\xA9x\r\nb";
  CEditorBytes utf8(*m_editor.document(), TextEncodingKind::Utf8);
  m_editor.setPlainText(CEditorBytes::WidgetText(text, TextEncodingKind::Utf8));
  EXPECT_EQ(m_editor.toPlainText(), QStringLiteral("\u4F60\U0001F600\u00E9x\nb"));
  EXPECT_EQ(utf8.WindowText(), text);
  struct Row {
    std::size_t index;
    int position;
    std::size_t readBack;
  };
  const Row rows[] = {
      {0, 0, 0},   {2, 0, 0},    // inside 你
      {3, 1, 3},   {6, 1, 3},    // inside the emoji, which takes two units
      {7, 3, 7},   {8, 3, 7},    // é
      {9, 4, 9},   {10, 5, 10},  // x, then the CR
      {11, 5, 10}, {12, 6, 12},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.index);
    EXPECT_EQ(utf8.PositionFromIndex(row.index), row.position);
    EXPECT_EQ(utf8.IndexFromPosition(row.position), row.readBack);
  }
  EXPECT_EQ(utf8.LineText(12), "b");
}

}  // namespace
