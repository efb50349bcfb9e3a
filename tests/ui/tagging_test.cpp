#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/editor_bytes.h"
#include "tests/ui/app_fixture.h"
#include "text/gbk_codec.h"
#include "ui/command_ids.h"

namespace {

// GBK: 你 C4E3, 好 BAC3, ， A3AC, 世 CAC0, 界 BDE7
const std::string kNi = "\xC4\xE3";
const std::string kHao = "\xBA\xC3";
const std::string kComma = "\xA3\xAC";
const std::string kShi = "\xCA\xC0";
const std::string kJie = "\xBD\xE7";
// With nothing playing the position is 0.
const std::string kTag = "[00:00.00]";

class TaggingTest : public AppFixture {
 protected:
  void SetText(const std::string& gbk) {
    doc->SetLyrics(gbk);
    QApplication::processEvents();
  }
  void PressF1() { frame->Action(ID_TAG_ADD)->trigger(); }
  // The byte index where the next precise-mode tag goes.
  std::size_t TagCaretIndex() { return view->Bytes().IndexFromPosition(view->TagCaretPosition()); }
  std::size_t InsertionIndex() { return view->SelectionStart(); }
};

struct WalkStep {
  std::string textAfter;
  std::size_t caretAfter;
};

// Presses F1 once per step and checks the text and where the next tag goes.
void Walk(const std::vector<WalkStep>& steps, const std::function<void()>& press,
          const std::function<std::string()>& text, const std::function<std::size_t()>& caret) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("press " + std::to_string(i + 1));
    press();
    EXPECT_EQ(text(), steps[i].textAfter);
    EXPECT_EQ(caret(), steps[i].caretAfter);
  }
}

TEST_F(TaggingTest, PreciseModeWalksAChineseLine) {
  doc->SetPrecise(true);
  SetText(kNi + kHao + kComma + kShi + kJie + "\r\nnext");
  const std::string t = kTag;
  Walk(
      {
          // 你 tagged, the caret stops in front of 好
          {t + kNi + kHao + kComma + kShi + kJie + "\r\nnext", 12},
          // 好 tagged, the caret stops in front of the comma
          {t + kNi + t + kHao + kComma + kShi + kJie + "\r\nnext", 24},
          // the comma is passed together with 世; the caret stops in front of 界
          {t + kNi + t + kHao + t + kComma + kShi + kJie + "\r\nnext", 38},
          // 界 tagged, the caret stops at the end of the line
          {t + kNi + t + kHao + t + kComma + kShi + t + kJie + "\r\nnext", 50},
          // the line's end tagged; the caret moves to the start of the next line
          {t + kNi + t + kHao + t + kComma + kShi + t + kJie + t + "\r\nnext", 62},
      },
      [this] { PressF1(); }, [this] { return view->GetWindowText(); },
      [this] { return TagCaretIndex(); });
  EXPECT_EQ(doc->GetLyrics(), view->GetWindowText());
}

TEST_F(TaggingTest, PreciseModeWalksAnEnglishLine) {
  doc->SetPrecise(true);
  SetText("Hello big world\r\nnext");
  const std::string t = kTag;
  Walk(
      {
          {t + "Hello big world\r\nnext", 16},
          {t + "Hello " + t + "big world\r\nnext", 30},
          {t + "Hello " + t + "big " + t + "world\r\nnext", 45},
          {t + "Hello " + t + "big " + t + "world" + t + "\r\nnext", 57},
      },
      [this] { PressF1(); }, [this] { return view->GetWindowText(); },
      [this] { return TagCaretIndex(); });
}

TEST_F(TaggingTest, PreciseModeWalksOnAfterAPastedLineSeparator) {
  doc->SetPrecise(true);
  SetText("");
  QApplication::clipboard()->setText(QStringLiteral("ab\u2028cd ef"));
  QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
  view->moveCursor(QTextCursor::Start);
  const std::string t = kTag;
  Walk(
      {
          {t + "ab\r\ncd ef", 12},
          {t + "ab" + t + "\r\ncd ef", 24},
          {t + "ab" + t + "\r\n" + t + "cd ef", 37},
          // the last word of the text: the caret goes behind it, and the next press ends it
          {t + "ab" + t + "\r\n" + t + "cd " + t + "ef", 49},
          {t + "ab" + t + "\r\n" + t + "cd " + t + "ef" + t, 59},
      },
      [this] { PressF1(); }, [this] { return view->GetWindowText(); },
      [this] { return TagCaretIndex(); });
  EXPECT_EQ(doc->GetLyrics(), view->GetWindowText());
}

TEST_F(TaggingTest, PreciseModeWalksOverAFourByteCharacter) {
  // 💓 U+1F493 is four bytes in GB18030; the walk passes it whole, and it is sung on its own
  // as in a UTF-8 file.
  const std::string heart = "\x94\x39\xD8\x33";
  doc->SetPrecise(true);
  SetText("I " + heart + " you\r\nnext");
  const std::string t = kTag;
  Walk(
      {
          {t + "I " + heart + " you\r\nnext", 12},
          {t + "I " + t + heart + " you\r\nnext", 26},
          {t + "I " + t + heart + t + " you\r\nnext", 37},
          {t + "I " + t + heart + t + " " + t + "you\r\nnext", 50},
          {t + "I " + t + heart + t + " " + t + "you" + t + "\r\nnext", 62},
      },
      [this] { PressF1(); }, [this] { return view->GetWindowText(); },
      [this] { return TagCaretIndex(); });
  EXPECT_EQ(doc->GetLyrics(), view->GetWindowText());
}

TEST_F(TaggingTest, PreciseModeTagsAtTheInsertionPointAfterAClickOrTyping) {
  doc->SetPrecise(true);
  SetText("ab cd");
  PressF1();
  ASSERT_EQ(TagCaretIndex(), 13u);   // in front of "cd"
  EXPECT_EQ(InsertionIndex(), 10u);  // just after the tag
  // Typing goes to the insertion point and brings the tag caret back to it.
  QTest::keyClicks(view, "X");
  EXPECT_EQ(view->GetWindowText(), kTag + "Xab cd");
  EXPECT_EQ(TagCaretIndex(), 11u);
  PressF1();
  EXPECT_EQ(view->GetWindowText(), kTag + "X" + kTag + "ab cd");
}

TEST_F(TaggingTest, PerLineModeTagsLineStartsAndMovesDown) {
  SetText("one\r\ntwo\r\nthree");
  // Start with a selection inside the second line: it collapses to the line start and the
  // selected text stays.
  view->SetSel(6, 8);
  PressF1();
  EXPECT_EQ(view->GetWindowText(), "one\r\n" + kTag + "two\r\nthree");
  EXPECT_EQ(InsertionIndex(), 20u);  // start of "three"
  PressF1();
  EXPECT_EQ(view->GetWindowText(), "one\r\n" + kTag + "two\r\n" + kTag + "three");
  // The last line: the caret stays behind the tag, so the next press tags the same line.
  EXPECT_EQ(InsertionIndex(), 30u);
  PressF1();
  EXPECT_EQ(view->GetWindowText(), "one\r\n" + kTag + "two\r\n" + kTag + kTag + "three");
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(doc->GetLyrics(), view->GetWindowText());
}

struct WrappedLineCase {
  const char* name;
  int command;
  int caretRow;  // the window's row of the wrapped line the caret stands on
  bool lastLine;
  bool taggedBefore;
};

TEST_F(TaggingTest, PerLineModeTagsLinesOfTheTextHoweverTheyWrap) {
  // 81 characters, far too many for the narrow window's width.
  QString line;
  for (int i = 0; i < 9; ++i) line += QStringLiteral("这是一句很长的歌词");
  const std::string wrapped = QStringToGbk(line);
  const std::string next = QStringToGbk(QStringLiteral("下一句"));
  frame->resize(260, frame->height());
  const std::vector<WrappedLineCase> cases = {
      {"F1 on the first row", ID_TAG_ADD, 0, false, false},
      {"F1 on the second row", ID_TAG_ADD, 1, false, false},
      {"F1 on the second row of the last line", ID_TAG_ADD, 1, true, false},
      {"Shift+F1 on the second row", ID_TAG_REPLACE, 1, false, true},
  };
  for (const WrappedLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tagged = (c.taggedBefore ? "[00:09.99]" : "") + wrapped;
    const std::string before = c.lastLine ? next + "\r\n" + tagged : tagged + "\r\n" + next;
    const std::size_t lineStart = c.lastLine ? next.size() + 2 : 0;
    SetText(before);
    const CEditorBytes& bytes = view->Bytes();
    const int firstRow = bytes.LineFromChar(lineStart);
    const std::optional<std::size_t> secondRow = bytes.LineIndex(firstRow + 1);
    ASSERT_TRUE(secondRow.has_value());
    ASSERT_LT(*secondRow, lineStart + tagged.size()) << "the line should wrap";
    const std::size_t caret = c.caretRow == 0 ? lineStart : *secondRow;
    view->SetSel(caret, caret);

    frame->Action(c.command)->trigger();
    const std::string after =
        c.lastLine ? next + "\r\n" + kTag + wrapped : kTag + wrapped + "\r\n" + next;
    EXPECT_EQ(view->GetWindowText(), after);
    // The caret goes on to the next line of the text, or on the last one stays behind the tag.
    EXPECT_EQ(InsertionIndex(), c.lastLine ? lineStart + kTag.size() : after.size() - next.size());
  }
}

TEST_F(TaggingTest, F2DeletesTheTagsOfTheWholeLineFromAnyOfItsRows) {
  std::string words;
  for (int i = 0; i < 30; ++i)
    words += "w" + std::to_string(i) + " [00:0" + std::to_string(i % 10) + ".00]";
  const std::string line = "[00:01.00]" + words;
  SetText("[00:00.50]first\r\n" + line + "\r\n[00:02.00]last");
  frame->resize(260, frame->height());
  QApplication::processEvents();
  const CEditorBytes& bytes = view->Bytes();
  const std::size_t lineStart = 17;
  const std::optional<std::size_t> thirdRow = bytes.LineIndex(bytes.LineFromChar(lineStart) + 2);
  ASSERT_TRUE(thirdRow.has_value());
  ASSERT_LT(*thirdRow, lineStart + line.size()) << "the line should wrap";
  view->SetSel(*thirdRow, *thirdRow);
  frame->Action(ID_TAG_DELETE)->trigger();
  std::string untagged;
  for (int i = 0; i < 30; ++i) untagged += "w" + std::to_string(i) + " ";
  EXPECT_EQ(view->GetWindowText(), "[00:00.50]first\r\n" + untagged + "\r\n[00:02.00]last");
  EXPECT_EQ(InsertionIndex(), lineStart);
}

TEST_F(TaggingTest, TheViewKeepsRowsAfterTheCaretInSight) {
  std::string text;
  constexpr int kLines = 60;
  // Some lines wrap, so that rows of the window and lines of the text differ.
  std::string filler;
  for (int i = 0; i < 40; ++i) filler += " more";
  for (int i = 0; i < kLines; ++i) {
    text +=
        "line " + std::to_string(i) + (i % 7 == 3 ? filler : "") + (i + 1 < kLines ? "\r\n" : "");
  }
  SetText(text);
  frame->resize(600, 420);
  QApplication::processEvents();
  QScrollBar* bar = view->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0) << "the text should not fit";
  // Whole rows of the window below the caret's row.
  const auto rowsAfterCaret = [this] {
    QTextCursor caret(view->document());
    caret.setPosition(view->TagCaretPosition());
    const QRect rect = view->cursorRect(caret);
    EXPECT_GE(rect.top(), 0);
    return (view->viewport()->height() - rect.bottom() - 1) / rect.height();
  };
  const auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    const int rows = rowsAfterCaret();
    // Fewer only once the end of the text is in view.
    if (bar->value() < bar->maximum()) {
      EXPECT_GE(rows, 3);
    }
  };

  // Near the top nothing needs to scroll, and the view stays where it is.
  frame->Action(ID_TAG_ADD)->trigger();
  EXPECT_EQ(bar->value(), 0);
  for (int press = 0; press < kLines; ++press) {
    frame->Action(ID_TAG_ADD)->trigger();
    check("F1");
  }
  EXPECT_EQ(bar->value(), bar->maximum());

  // Back at the top the user scrolls away; a press brings the caret back with rows after it.
  view->SetSel(0, 0);
  bar->setValue(bar->maximum());
  frame->Action(ID_TAG_REPLACE)->trigger();
  check("Shift+F1 after scrolling away");
  EXPECT_LT(bar->value(), bar->maximum());

  // The user scrolls a little: with the rows still in view the next press leaves it alone.
  const int scrolled = bar->value() - 1;
  if (scrolled >= 0) {
    bar->setValue(scrolled);
    if (rowsAfterCaret() >= 4) {
      frame->Action(ID_TAG_REPLACE)->trigger();
      EXPECT_EQ(bar->value(), scrolled);
    }
  }

  // Precise mode: the walk to the end of a line and on to the next.
  doc->SetPrecise(true);
  const std::size_t row20 = view->GetWindowText().find("line 20");
  view->SetSel(row20, row20);
  bar->setValue(0);
  for (int press = 0; press < 6; ++press) {
    frame->Action(ID_TAG_ADD)->trigger();
    check("precise F1");
  }
  // F9 takes the presses back to where they began, and that place shows with rows after it.
  bar->setValue(bar->maximum());
  for (int press = 0; press < 6; ++press) {
    frame->Action(ID_TAG_TAKE_BACK)->trigger();
    check("F9");
  }
  EXPECT_EQ(view->Bytes().IndexFromPosition(view->TagCaretPosition()), row20);
}

TEST_F(TaggingTest, UndoNeverRemovesATag) {
  SetText("line");
  QTest::keyClicks(view, "ab");
  PressF1();
  const std::string tagged = view->GetWindowText();
  ASSERT_EQ(tagged, kTag + "abline");
  frame->Action(ID_EDIT_UNDO)->trigger();
  EXPECT_EQ(view->GetWindowText(), tagged);
}

TEST_F(TaggingTest, DeleteTagsOfTheCaretLine) {
  SetText("[00:00.50]first\r\n[00:01.00]Hello [00:01.50]world\r\n[00:02.00]last");
  view->SetSel(30, 30);
  frame->Action(ID_TAG_DELETE)->trigger();
  EXPECT_EQ(view->GetWindowText(), "[00:00.50]first\r\nHello world\r\n[00:02.00]last");
  EXPECT_EQ(InsertionIndex(), 17u);
  EXPECT_EQ(doc->GetLyrics(), view->GetWindowText());
  EXPECT_TRUE(doc->IsModified());
}

}  // namespace
