#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/lyrics_timing_index.h"
#include "document/editor_bytes.h"
#include "tests/ui/app_fixture.h"
#include "ui/command_ids.h"
#include "ui/sync_preview.h"

namespace {

// With nothing playing the position is 0.
const std::string kTag = "[00:00.00]";
constexpr qsizetype kLongest = CEditorBytes::kLongestParagraph;

// A line of `units` UTF-16 units (rounded up to whole characters), each character `character`.
std::string Repeated(const std::string& character, qsizetype unitsPerCharacter, qsizetype units) {
  std::string line;
  for (qsizetype i = 0; i < units; i += unitsPerCharacter) line += character;
  return line;
}

// Compares byte strings too long to print: the sizes and the first place they differ.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  const std::size_t from = at < 20 ? 0 : at - 20;
  return ::testing::AssertionFailure()
         << actual.size() << " bytes where " << expected.size() << " were expected, first apart at "
         << at << ": \"" << actual.substr(from, 60) << "\" against \"" << expected.substr(from, 60)
         << "\"";
}

std::string ReadFileBytes(const QString& path) {
  std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct LongLineCase {
  const char* name;
  const char* extension;  // "lrc" tags by line, "kok" by character
  std::string lineEnd;
  std::string longLine;
  // The bytes one character of the long line takes.
  std::size_t characterBytes;
};

// Files with one line far longer than the editor puts into one paragraph, opened, tagged with
// F1 and saved through the window, read back as bytes.
class LongLinesTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    frame->show();
    QApplication::setActiveWindow(frame);
    view->setFocus();
  }

  // Writes header, a short line, `longLine` and another short line, and opens the file.
  void Open(const LongLineCase& row) {
    m_path = m_dir.filePath(QStringLiteral("long.") + QString::fromLatin1(row.extension));
    const std::string& end = row.lineEnd;
    m_header = "[ar:]" + end + "[ti:]" + end + "[al:]" + end + "[by:]" + end + end;
    m_body = "first" + end + row.longLine + end + "last";
    m_longStart = 5 + end.size();
    {
      std::ofstream out(QFile::encodeName(m_path).toStdString(), std::ios::binary);
      out << m_header << m_body;
    }
    ASSERT_TRUE(doc->ReadLyricsFile(m_path));
    QApplication::processEvents();
    // A file with bytes that form no character is opened with a warning; a save must give none.
    prompts.errors.clear();
  }

  // The editor's bytes with CR LF as the file's line end.
  std::string Shown(const std::string& lineEnd) const {
    std::string text = view->GetWindowText();
    if (lineEnd == "\r\n") return text;
    std::string converted;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text.compare(i, 2, "\r\n") == 0) {
        converted += lineEnd;
        ++i;
      } else {
        converted += text[i];
      }
    }
    return converted;
  }

  std::string Saved() {
    frame->Action(ID_FILE_SAVE)->trigger();
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
    return ReadFileBytes(m_path);
  }

  void PressF1() { frame->Action(ID_TAG_ADD)->trigger(); }

  QTemporaryDir m_dir;
  QString m_path;
  std::string m_header;
  std::string m_body;
  std::size_t m_longStart = 0;
};

const std::vector<LongLineCase>& LongLineCases() {
  // GBK: 第 B5DA, 歌 B8E8; UTF-8: 歌 E6AD8C, 😀 F09F9880 (two UTF-16 units)
  static const std::vector<LongLineCase> cases = {
      {"GBK letters without spaces, by line", "lrc", "\r\n", Repeated("x", 1, 3 * kLongest + 7), 1},
      {"GBK Chinese, by character", "kok", "\r\n", Repeated("\xB5\xDA\xB8\xE8", 2, 3 * kLongest),
       2},
      {"GBK words with spaces, by line", "lrc", "\r\n", Repeated("la ", 3, 3 * kLongest + 1), 1},
      {"GBK with bytes that form no character, by line", "lrc", "\r\n",
       Repeated("\xB8\xE8\xFF", 2, 3 * kLongest), 3},
      {"UTF-8 Chinese with LF, by line", "lrc", "\n", Repeated("\xE6\xAD\x8C", 1, 3 * kLongest), 3},
      {"UTF-8 emoji, by character", "kok", "\n", Repeated("\xF0\x9F\x98\x80", 2, 3 * kLongest + 1),
       4},
  };
  return cases;
}

TEST_F(LongLinesTest, OpensInSeveralParagraphsAndKeepsEveryByte) {
  for (const LongLineCase& row : LongLineCases()) {
    SCOPED_TRACE(row.name);
    Open(row);
    // The short lines and at least three paragraphs for the long one.
    EXPECT_GE(view->document()->blockCount(), 5);
    for (QTextBlock block = view->document()->firstBlock(); block.isValid(); block = block.next()) {
      EXPECT_LE(block.length() - 1, kLongest) << block.blockNumber();
    }
    EXPECT_TRUE(SameBytes(Shown(row.lineEnd), m_body));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(SameBytes(Saved(), m_header + m_body));
  }
}

TEST_F(LongLinesTest, F1TagsTheLongLineAndTheSaveAddsOnlyTheTag) {
  for (const LongLineCase& row : LongLineCases()) {
    SCOPED_TRACE(row.name);
    Open(row);
    // The editor's indexes count CR LF after the first line, the file's own line end may be LF.
    const bool crLf = row.lineEnd == "\r\n";
    std::string expected = m_body;
    if (doc->IsPrecise()) {
      // From the last character in front of a paragraph break the file does not hold, three
      // presses tag three characters in a row, across that break.
      const QTextBlock second = view->document()->findBlockByNumber(2);
      ASSERT_TRUE(CEditorBytes::ContinuesLine(second));
      const std::size_t breakIndex = view->Bytes().IndexFromPosition(second.position());
      view->SetSel(breakIndex - row.characterBytes, breakIndex - row.characterBytes);
      for (int press = 0; press < 3; ++press) PressF1();
      const std::size_t start = breakIndex - row.characterBytes - (crLf ? 0 : 1);
      for (int i = 2; i >= 0; --i) expected.insert(start + i * row.characterBytes, kTag);
    } else {
      // From the middle of the long line: its start, then the start of the line after it.
      const std::size_t middle = m_longStart + (crLf ? 0 : 1) + row.longLine.size() / 2;
      view->SetSel(middle, middle);
      PressF1();
      PressF1();
      expected.insert(m_longStart + row.longLine.size() + row.lineEnd.size(), kTag);
      expected.insert(m_longStart, kTag);
    }
    EXPECT_TRUE(SameBytes(Shown(row.lineEnd), expected));
    EXPECT_TRUE(SameBytes(Saved(), m_header + expected));
  }
}

TEST_F(LongLinesTest, F2FromAnyPieceOfALongLineDeletesTheTagsOfTheWholeLine) {
  const std::string line = Repeated("\xB8\xE8", 1, 3 * kLongest);
  const std::string tagged = kTag + line.substr(0, 10) + kTag + line.substr(10) + kTag;
  Open({"GBK Chinese", "lrc", "\r\n", tagged, 2});
  // The caret in the last piece of the line.
  view->SetSel(m_longStart + tagged.size() - 4, m_longStart + tagged.size() - 4);
  ASSERT_TRUE(CEditorBytes::ContinuesLine(view->textCursor().block()));
  frame->Action(ID_TAG_DELETE)->trigger();
  EXPECT_TRUE(SameBytes(view->GetWindowText(), "first\r\n" + line + "\r\nlast"));
}

// Each edit is made with the window's own keys and commands near a break the file does not hold;
// `expected` makes the same change on the long line's bytes.
struct EditCase {
  const char* name;
  std::function<void(CVersettaView&, int breakPosition)> edit;
  std::function<void(std::string& text, std::size_t breakIndex)> expected;
};

void PlaceCursor(CVersettaView& view, int position, int anchor = -1) {
  QTextCursor cursor = view.textCursor();
  cursor.setPosition(anchor >= 0 ? anchor : position);
  cursor.setPosition(position, QTextCursor::KeepAnchor);
  view.setTextCursor(cursor);
}

TEST_F(LongLinesTest, EditsAcrossAHiddenBreakChangeOnlyWhatTheyShould) {
  const std::vector<EditCase> cases = {
      {"Backspace behind the break takes the character before it",
       [](CVersettaView& v, int at) {
         PlaceCursor(v, at);
         QTest::keyClick(&v, Qt::Key_Backspace);
       },
       [](std::string& text, std::size_t at) { text.erase(at - 1, 1); }},
      {"Delete in front of the break takes the character after it",
       [](CVersettaView& v, int at) {
         PlaceCursor(v, at - 1);
         QTest::keyClick(&v, Qt::Key_Delete);
       },
       [](std::string& text, std::size_t at) { text.erase(at, 1); }},
      {"Enter behind the break makes one line break",
       [](CVersettaView& v, int at) {
         PlaceCursor(v, at);
         QTest::keyClick(&v, Qt::Key_Return);
       },
       [](std::string& text, std::size_t at) { text.insert(at, "\r\n"); }},
      {"Enter after the break, inside the paragraph, makes one line break",
       [](CVersettaView& v, int at) {
         PlaceCursor(v, at + 3);
         QTest::keyClick(&v, Qt::Key_Return);
       },
       [](std::string& text, std::size_t at) { text.insert(at + 3, "\r\n"); }},
      {"a selection over the break is deleted as one",
       [](CVersettaView& v, int at) {
         PlaceCursor(v, at + 2, at - 2);
         QTest::keyClick(&v, Qt::Key_Delete);
       },
       [](std::string& text, std::size_t at) { text.erase(at - 1, 3); }},
      {"pasted lines make their own line breaks",
       [](CVersettaView& v, int at) {
         QApplication::clipboard()->setText(QStringLiteral("p\nq"));
         PlaceCursor(v, at + 1);
         v.OnEditPaste();
       },
       [](std::string& text, std::size_t at) { text.insert(at + 1, "p\r\nq"); }},
      {"short pieces pasted one by one into a long line are split when they add up",
       [](CVersettaView& v, int at) {
         QApplication::clipboard()->setText(QString(3000, u'Q'));
         PlaceCursor(v, at + 1);
         for (int paste = 0; paste < 4; ++paste) v.OnEditPaste();
       },
       [](std::string& text, std::size_t at) { text.insert(at + 1, std::string(12000, 'Q')); }},
      {"typing into an emptied paragraph and pressing Enter makes one line break",
       [](CVersettaView& v, int at) {
         const QTextBlock block = v.document()->findBlock(at);
         PlaceCursor(v, block.position() + block.length() - 1, at);
         QTest::keyClick(&v, Qt::Key_Delete);
         QTest::keyClicks(&v, QStringLiteral("zz"));
         QTest::keyClick(&v, Qt::Key_Return);
         QTest::keyClicks(&v, QStringLiteral("q"));
       },
       [](std::string& text, std::size_t at) {
         text.replace(at, static_cast<std::size_t>(kLongest), "zz\r\nq");
       }},
  };
  // Letters that differ, so that the wrong character taken shows.
  std::string letters;
  for (qsizetype i = 0; i < 2 * kLongest; ++i) letters += static_cast<char>('a' + i % 26);
  const LongLineCase row = {"GBK letters", "lrc", "\r\n", letters, 1};
  for (const EditCase& edit : cases) {
    SCOPED_TRACE(edit.name);
    Open(row);
    ASSERT_EQ(view->GetWindowText(), m_body);
    const QTextBlock continued = view->document()->findBlock(
        view->Bytes().PositionFromIndex(m_longStart + static_cast<std::size_t>(kLongest)));
    ASSERT_TRUE(CEditorBytes::ContinuesLine(continued));
    const std::size_t breakIndex = view->Bytes().IndexFromPosition(continued.position());
    edit.edit(*view, continued.position());
    std::string expected = m_body;
    edit.expected(expected, breakIndex);
    EXPECT_TRUE(SameBytes(view->GetWindowText(), expected));
    for (QTextBlock block = view->document()->firstBlock(); block.isValid(); block = block.next()) {
      EXPECT_LE(block.length() - 1, 2 * kLongest) << block.blockNumber();
    }
    // The bytes kept along with the edits agree with the widget's text read afresh.
    EXPECT_TRUE(SameBytes(CEditorBytes(*view->document(), view->Bytes().Encoding()).WindowText(),
                          expected));
    // Undo brings back every byte, the hidden breaks with them.
    while (view->document()->isUndoAvailable()) view->undo();
    EXPECT_TRUE(SameBytes(view->GetWindowText(), m_body));
    EXPECT_TRUE(
        SameBytes(CEditorBytes(*view->document(), view->Bytes().Encoding()).WindowText(), m_body));
    // And redo the edit, with the breaks it made.
    while (view->document()->isRedoAvailable()) view->redo();
    EXPECT_TRUE(SameBytes(view->GetWindowText(), expected));
    EXPECT_TRUE(SameBytes(CEditorBytes(*view->document(), view->Bytes().Encoding()).WindowText(),
                          expected));
    doc->SetModifiedFlag(false);
  }
}

TEST_F(LongLinesTest, CopyAndPasteOfALongLineKeepItOneLine) {
  const std::string line = Repeated("\xB8\xE8", 1, 3 * kLongest);
  Open({"GBK Chinese", "lrc", "\r\n", line, 2});
  // The whole long line, copied.
  view->SetSel(m_longStart, m_longStart + line.size());
  view->OnEditCopy();
  const QString copied = QApplication::clipboard()->text();
  EXPECT_EQ(copied.size(), 3 * kLongest);
  EXPECT_FALSE(copied.contains(u'\n'));
  // Pasted at the end, it is split as the file's line was and saved as one line.
  const int blocksBefore = view->document()->blockCount();
  view->moveCursor(QTextCursor::End);
  QTest::keyClick(view, Qt::Key_Return);
  view->OnEditPaste();
  EXPECT_GE(view->document()->blockCount(), blocksBefore + 3);
  for (QTextBlock block = view->document()->firstBlock(); block.isValid(); block = block.next()) {
    EXPECT_LE(block.length() - 1, kLongest) << block.blockNumber();
  }
  EXPECT_TRUE(SameBytes(view->GetWindowText(), m_body + "\r\n" + line));
  // One undo takes the whole paste back.
  view->undo();
  EXPECT_TRUE(SameBytes(view->GetWindowText(), m_body + "\r\n"));
}

TEST_F(LongLinesTest, ThePreviewFollowsEditsInAndBelowALongLine) {
  auto* pane = frame->findChild<CSyncPreview*>();
  ASSERT_NE(pane, nullptr);
  ASSERT_FALSE(pane->isHidden());
  const std::string line = "[00:02.00]" + Repeated("\xB8\xE8", 1, 3 * kLongest);
  Open({"GBK Chinese", "lrc", "\r\n", line, 2});
  const auto expectReadAfresh = [this, pane] {
    const CLyricsTimingIndex fresh(view->GetWindowText(), view->Bytes().Encoding());
    EXPECT_EQ(pane->Index().LineCount(), fresh.LineCount());
    EXPECT_EQ(pane->Index().Entries(), fresh.Entries());
  };
  expectReadAfresh();
  const int second = view->document()->findBlockByNumber(2).position();
  const struct {
    const char* name;
    std::function<void()> edit;
  } rows[] = {
      {"F1 on the line below",
       [&] {
         view->moveCursor(QTextCursor::End);
         PressF1();
       }},
      {"a tag typed inside the long line",
       [&] {
         PlaceCursor(*view, second + 5);
         QTest::keyClicks(view, "[00:03.00]");
       }},
      {"the long line broken in two",
       [&] {
         PlaceCursor(*view, second + 20);
         QTest::keyClick(view, Qt::Key_Return);
         QTest::keyClicks(view, "[00:04.00]");
       }},
      {"the break joined again", [&] { QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier); }},
      {"F1 on the first line",
       [&] {
         view->moveCursor(QTextCursor::Start);
         PressF1();
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    row.edit();
    expectReadAfresh();
  }
}

TEST_F(LongLinesTest, TheSungLineMarkFindsLinesBelowALongOne) {
  Open({"GBK letters", "lrc", "\r\n", Repeated("x", 1, 3 * kLongest), 1});
  view->moveCursor(QTextCursor::End);
  QApplication::processEvents();
  view->MarkSungLine(2);
  const QList<QTextEdit::ExtraSelection> marks = view->extraSelections();
  ASSERT_EQ(marks.size(), 1);
  EXPECT_EQ(marks[0].cursor.block().text().toStdString(), "last");
}

}  // namespace
