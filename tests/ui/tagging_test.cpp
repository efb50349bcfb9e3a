#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/ui/app_fixture.h"
#include "ui/command_ids.h"
#include "ui/editor_bytes.h"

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
    doc->UpdateAllViews();
    QApplication::processEvents();
  }
  void PressF1() { frame->Action(ID_TAG_ADD)->trigger(); }
  // The byte index where the next precise-mode tag goes.
  std::size_t TagCaretIndex() {
    return CEditorBytes(*view).IndexFromPosition(view->TagCaretPosition());
  }
  std::size_t InsertionIndex() { return CEditorBytes(*view).SelectionStart(); }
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
          {t + "ab" + t + "\r\n" + t + "cd " + t + "ef", 47},
      },
      [this] { PressF1(); }, [this] { return view->GetWindowText(); },
      [this] { return TagCaretIndex(); });
  EXPECT_EQ(doc->GetLyrics(), view->GetWindowText());
}

TEST_F(TaggingTest, PreciseModeWalksOverAFourByteCharacter) {
  // 💓 U+1F493 is four bytes in GB18030; the walk passes it whole.
  const std::string heart = "\x94\x39\xD8\x33";
  doc->SetPrecise(true);
  SetText("I " + heart + " you\r\nnext");
  const std::string t = kTag;
  Walk(
      {
          {t + "I " + heart + " you\r\nnext", 12},
          {t + "I " + t + heart + " you\r\nnext", 27},
          {t + "I " + t + heart + " " + t + "you\r\nnext", 40},
          {t + "I " + t + heart + " " + t + "you" + t + "\r\nnext", 52},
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
  CEditorBytes(*view).SetSel(6, 8);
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

TEST_F(TaggingTest, PerLineModeWorksOnTheLinesTheWindowShows) {
  std::string paragraph;
  for (int i = 0; i < 30; ++i) paragraph += "word ";
  SetText(paragraph + "\r\nend");
  frame->resize(260, frame->height());
  QApplication::processEvents();
  CEditorBytes bytes(*view);
  const std::optional<std::size_t> secondLine = bytes.LineIndex(1);
  ASSERT_TRUE(secondLine.has_value());
  ASSERT_LT(*secondLine, paragraph.size()) << "the paragraph should wrap";

  CEditorBytes(*view).SetSel(0, 0);
  PressF1();
  // The tag went to the start of the first display line and the caret to the start of the
  // second one, which is inside the same paragraph.
  EXPECT_EQ(view->GetWindowText().substr(0, 10), kTag);
  const std::size_t caret = InsertionIndex();
  EXPECT_GT(caret, 10u);
  EXPECT_LT(caret, paragraph.size() + 10);
  EXPECT_EQ(bytes.LineFromChar(caret), 1);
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
  CEditorBytes(*view).SetSel(30, 30);
  frame->Action(ID_TAG_DELETE)->trigger();
  EXPECT_EQ(view->GetWindowText(), "[00:00.50]first\r\nHello world\r\n[00:02.00]last");
  EXPECT_EQ(InsertionIndex(), 17u);
  EXPECT_EQ(doc->GetLyrics(), view->GetWindowText());
  EXPECT_TRUE(doc->IsModified());
}

}  // namespace
