/*
 * Drives the tagging and playback commands through the main window's actions over a fake player,
 * then checks the text, the carets and the calls that reached the player. A typical test sets the
 * text, places the caret and triggers a command at a chosen player position, which becomes the
 * time in the tag. Editor and document are often compared separately, because both must hold the
 * same text after a command. Indexes count bytes of that text, and a line end counts as two.
 * Per-line mode writes at line starts, precise mode at the caret.
 */
#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/versetta_app.h"
#include "audio/playback_controller.h"
#include "document/editor_bytes.h"
#include "document/versetta_doc.h"
#include "tests/audio/fake_media_device.h"
#include "tests/ui/app_fixture.h"
#include "ui/command_ids.h"
#include "ui/main_frame.h"
#include "ui/versetta_view.h"

namespace {

// The whole program over a scripted player, so that each press reads a chosen position.
class TimingLoopTest : public AppFixture {
 protected:
  // AppFixture::SetUp is not called here: StartOnScriptedPlayer does the starting and hands back
  // the device that the tests steer.
  void SetUp() override { device = StartOnScriptedPlayer(); }

  // Replaces the lyrics through the document and lets pending events run, so that a test continues
  // with the view settled. Carets must be placed after this call.
  void SetText(const std::string& gbk) {
    doc->SetLyrics(gbk);
    QApplication::processEvents();
  }
  // Starts the scripted player with F4.
  void StartPlaying() {
    view->SetMediaPath(QStringLiteral("song.mp3"));
    frame->Action(ID_PLAY_PLAY)->trigger();
    ASSERT_EQ(view->Playback().GetPlayState(), CPlaybackController::Playing);
  }
  // The position has to be set before the trigger, because the command reads it while it runs.
  // Leaving it out moves the fake player to 0, so tests that depend on the current position
  // trigger the action directly.
  void Press(int id, std::uint32_t positionMs = 0) {
    device->nPosition = positionMs;
    frame->Action(id)->trigger();
  }
  std::size_t Insertion() { return view->SelectionStart(); }
  // The tag caret is kept apart from the insertion caret. The view gives it as an editor position,
  // which is turned into a byte index here so that it compares with offsets in the expected
  // strings.
  std::size_t TagCaret() { return view->Bytes().IndexFromPosition(view->TagCaretPosition()); }
  void PutCaret(std::size_t index) { view->SetSel(index, index); }

  CFakeMediaDevice* device = nullptr;
};

// One press at 5000 ms: the text and caret before it, and the text and tag caret after it.
struct ReplaceCase {
  const char* name;
  bool precise;
  std::string text;
  std::size_t caret;
  std::string textAfter;
  std::size_t tagCaretAfter;
};

// The tag caret shows where the next press would go. In the first case the new tag takes 10 bytes,
// "a" one and the line end two, so it lands on 13, the start of "b". On the last line there is
// nowhere further to go, so it stays right behind the tag: 3 + 10 = 13. In precise mode it moves
// on past the next word: 10 + 2 = 12 behind "ab".
TEST_F(TimingLoopTest, ShiftF1ReplacesTheTagWhereF1WouldWrite) {
  const std::vector<ReplaceCase> cases = {
      {"per line: the run of leading tags becomes one", false, "[00:01.00][00:02.00]a\r\nb", 0,
       "[00:05.00]a\r\nb", 13},
      {"per line: a line without a tag gets one", false, "a\r\nb", 3, "a\r\n[00:05.00]b", 13},
      {"per line: a word tag is not a leading tag", false, "<00:01.00>a\r\nb", 0,
       "[00:05.00]<00:01.00>a\r\nb", 23},
      {"per line: on the last line the caret stays behind the tag", false, "a\r\n[1:02.3]b", 3,
       "a\r\n[00:05.00]b", 13},
      {"precise: the tag at the tag caret is replaced", true, "[00:01.00]ab\r\nc", 0,
       "[00:05.00]ab\r\nc", 12},
      {"precise: with no tag there a tag goes in", true, "ab\r\nc", 1, "a[00:05.00]b\r\nc", 12},
      {"precise: a tag after the caret is not taken", true, "a[00:01.00]b", 0,
       "[00:05.00]a[00:01.00]b", 22},
  };
  StartPlaying();
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    doc->SetPrecise(c.precise);
    SetText(c.text);
    PutCaret(c.caret);
    Press(ID_TAG_REPLACE, 5000);
    EXPECT_EQ(view->GetWindowText(), c.textAfter);
    EXPECT_EQ(doc->GetLyrics(), c.textAfter);
    EXPECT_EQ(TagCaret(), c.tagCaretAfter);
  }
}

// Each press is taken back in turn: the text and both carets are as they were before it.
struct PressStep {
  int id;
  std::uint32_t positionMs;
};
// The presses run in order on one text, so each starts from what the one before it left.
struct ChainCase {
  const char* name;
  bool precise;
  std::string text;
  std::vector<PressStep> presses;
};

// The first chain has a replace that folds two leading tags into one, so its take-back must bring
// both back. Chains that reach the last line keep pressing there, which gives several history
// entries for the same line.
TEST_F(TimingLoopTest, F9TakesBackEveryPressInTurn) {
  const std::vector<ChainCase> cases = {
      {"per line, mixed presses down to the last line",
       false,
       "one\r\n[00:09.00][00:10.00]two\r\nthree",
       {{ID_TAG_ADD, 1000},
        {ID_TAG_REPLACE, 2000},
        {ID_TAG_ADD, 3000},
        {ID_TAG_ADD, 4000},
        {ID_TAG_REPLACE, 5000}}},
      {"per line, retiming one line over and over",
       false,
       "a\r\nb",
       {{ID_TAG_ADD, 1000}, {ID_TAG_ADD, 2000}, {ID_TAG_REPLACE, 3000}, {ID_TAG_REPLACE, 4000}}},
      {"precise, mixed presses over tags that are there",
       true,
       "[00:01.00]ab[00:02.00]c\r\nd",
       {{ID_TAG_REPLACE, 1500},
        {ID_TAG_ADD, 1600},
        {ID_TAG_REPLACE, 2500},
        {ID_TAG_ADD, 2600},
        {ID_TAG_ADD, 2700},
        {ID_TAG_ADD, 2800}}},
  };
  StartPlaying();
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    doc->SetPrecise(c.precise);
    SetText(c.text);
    struct State {
      std::string text;
      std::size_t insertion;
      std::size_t tagCaret;
    };
    // Entry i is the state just before press i, which is what taking back that press must restore.
    std::vector<State> before;
    for (const PressStep& step : c.presses) {
      before.push_back({view->GetWindowText(), Insertion(), TagCaret()});
      Press(step.id, step.positionMs);
    }
    // Walks from the last press to the first. The test and decrement are one step because the
    // index is unsigned and could not go below 0 to end the loop.
    for (std::size_t i = before.size(); i-- > 0;) {
      SCOPED_TRACE("take-back of press " + std::to_string(i + 1));
      Press(ID_TAG_TAKE_BACK);
      EXPECT_EQ(view->GetWindowText(), before[i].text);
      EXPECT_EQ(doc->GetLyrics(), before[i].text);
      EXPECT_EQ(Insertion(), before[i].insertion);
      EXPECT_EQ(TagCaret(), before[i].tagCaret);
    }
    // Nothing left: a further press changes nothing.
    Press(ID_TAG_TAKE_BACK);
    EXPECT_EQ(view->GetWindowText(), c.text);
  }
}

// A press cannot be taken back by its old time or offset alone, since later commands change both.
// Here the first tag goes from 1.00 to 0.90 by the nudge and to 1.40 by the half-second shift,
// while the second goes from 2.00 to 2.50.
TEST_F(TimingLoopTest, TakeBackFindsItsTagAfterShiftsAndNudges) {
  StartPlaying();
  SetText("a\r\nb\r\nc");
  Press(ID_TAG_ADD, 1000);
  Press(ID_TAG_ADD, 2000);
  PutCaret(0);
  Press(ID_TAG_NUDGE_EARLIER);
  frame->Action(ID_TAG_SHIFT_PLUS)->trigger();
  EXPECT_EQ(view->GetWindowText(), "[00:01.40]a\r\n[00:02.50]b\r\nc");
  // Each of the first two lines is now 10 + 1 + 2 = 13 bytes long, so 26 is the start of "c".
  PutCaret(26);
  Press(ID_TAG_ADD, 3000);
  Press(ID_TAG_TAKE_BACK);
  EXPECT_EQ(view->GetWindowText(), "[00:01.40]a\r\n[00:02.50]b\r\nc");
  Press(ID_TAG_TAKE_BACK);
  EXPECT_EQ(view->GetWindowText(), "[00:01.40]a\r\nb\r\nc");
  // The caret returns to where the second press found it, the start of "b" at 13.
  EXPECT_EQ(Insertion(), 13u);
  Press(ID_TAG_TAKE_BACK);
  EXPECT_EQ(view->GetWindowText(), "a\r\nb\r\nc");
  EXPECT_EQ(Insertion(), 0u);
}

// The nudge turns "[00:01]" into "[00:01.1]", two bytes more, so everything behind it moves. The
// press was made with the caret at 10, and its take-back must put the caret at 12.
TEST_F(TimingLoopTest, TakeBackFindsATagThatANudgeMadeLonger) {
  StartPlaying();
  SetText("[00:01]a\r\nb\r\nc");
  PutCaret(10);
  Press(ID_TAG_ADD, 2000);
  PutCaret(0);
  Press(ID_TAG_NUDGE_LATER);
  EXPECT_EQ(view->GetWindowText(), "[00:01.1]a\r\n[00:02.00]b\r\nc");
  Press(ID_TAG_TAKE_BACK);
  EXPECT_EQ(view->GetWindowText(), "[00:01.1]a\r\nb\r\nc");
  EXPECT_EQ(Insertion(), 12u);
}

// Had the history dropped even its oldest press, the first line would keep its tag after the
// thousand take-backs and the text would differ.
TEST_F(TimingLoopTest, TheHistoryHoldsAThousandPresses) {
  StartPlaying();
  SetText("a\r\nb");
  for (int i = 0; i < 1000; ++i) Press(i % 2 == 0 ? ID_TAG_ADD : ID_TAG_REPLACE, 1000 + i);
  for (int i = 0; i < 1000; ++i) Press(ID_TAG_TAKE_BACK);
  EXPECT_EQ(view->GetWindowText(), "a\r\nb");
  EXPECT_EQ(frame->TagCommands().TagPressCount(), 0u);
}

TEST_F(TimingLoopTest, TypingNewAndOpeningEmptyTheHistory) {
  QTemporaryDir dir;
  const QString lrc = dir.filePath(QStringLiteral("song.lrc"));
  // The stream is a temporary that closes at the end of this statement, so the whole file is on
  // disk before it is opened below.
  std::ofstream(lrc.toStdString()) << "x\r\ny\r\n";
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const std::vector<Case> cases = {
      {"typing", [this] { QTest::keyClick(view, Qt::Key_Z); }},
      {"New",
       [this] {
         // New is triggered on a document marked as unmodified, although a tag has just been
         // written.
         doc->SetModifiedFlag(false);
         frame->Action(ID_FILE_NEW)->trigger();
       }},
      {"opening", [this, lrc] { doc->ReadLyricsFile(lrc); }},
  };
  StartPlaying();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetText("a\r\nb");
    PutCaret(0);
    Press(ID_TAG_ADD, 1000);
    ASSERT_EQ(frame->TagCommands().TagPressCount(), 1u);
    c.act();
    EXPECT_EQ(frame->TagCommands().TagPressCount(), 0u);
    // The text differs from case to case, so it is read after the act. With the history empty, the
    // take-back must leave it as it is.
    const std::string text = view->GetWindowText();
    Press(ID_TAG_TAKE_BACK);
    EXPECT_EQ(view->GetWindowText(), text);
  }
}

TEST_F(TimingLoopTest, UndoKeepsItsMeaningAndTheTakeBackItsPresses) {
  StartPlaying();
  SetText("a\r\nb");
  Press(ID_TAG_ADD, 1000);
  // Tags never go by Ctrl+Z, and Ctrl+Z with nothing to undo is no typing.
  view->OnEditUndo();
  EXPECT_EQ(view->GetWindowText(), "[00:01.00]a\r\nb");
  Press(ID_TAG_TAKE_BACK);
  EXPECT_EQ(view->GetWindowText(), "a\r\nb");
}

// The caret is both the input that picks the tag and the value expected afterwards, since a nudge
// leaves it in place.
struct NudgeCase {
  const char* name;
  bool precise;
  std::string text;
  std::size_t caret;
  int id;
  std::string textAfter;
};

TEST_F(TimingLoopTest, AltArrowsNudgeTheTagAtTheCaret) {
  const std::vector<NudgeCase> cases = {
      {"later by a tenth", false, "[00:01.00]a", 5, ID_TAG_NUDGE_LATER, "[00:01.10]a"},
      {"earlier by a tenth", false, "[00:01.00]a", 5, ID_TAG_NUDGE_EARLIER, "[00:00.90]a"},
      {"later by a hundredth", false, "[00:01.00]a", 11, ID_TAG_NUDGE_LATER_FINE, "[00:01.01]a"},
      {"earlier by a hundredth", false, "[00:01.00]a", 0, ID_TAG_NUDGE_EARLIER_FINE, "[00:00.99]a"},
      {"never below zero", false, "[00:00.05]a", 0, ID_TAG_NUDGE_EARLIER, "[00:00.00]a"},
      {"across a minute upwards", false, "[00:59.95]a", 0, ID_TAG_NUDGE_LATER, "[01:00.05]a"},
      {"across a minute downwards", false, "[01:00.00]a", 0, ID_TAG_NUDGE_EARLIER_FINE,
       "[00:59.99]a"},
      {"three digits stay three", false, "[00:01.234]a", 0, ID_TAG_NUDGE_LATER_FINE,
       "[00:01.244]a"},
      {"per line: the first tag of the caret's line", false, "a\r\n[00:01.00]b[00:02.00]c", 20,
       ID_TAG_NUDGE_LATER, "a\r\n[00:01.10]b[00:02.00]c"},
      {"precise: the nearest tag before the caret", true, "[00:01.00]a[00:02.00]b", 21,
       ID_TAG_NUDGE_LATER, "[00:01.00]a[00:02.10]b"},
  };
  for (const NudgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    doc->SetPrecise(c.precise);
    SetText(c.text);
    // Cleared after the text is set, so that the modified flag checked below can only come from
    // the nudge.
    doc->SetModifiedFlag(false);
    PutCaret(c.caret);
    Press(c.id);
    EXPECT_EQ(view->GetWindowText(), c.textAfter);
    EXPECT_EQ(doc->GetLyrics(), c.textAfter);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Insertion(), c.caret);
  }
}

// The start position in milliseconds that the player must be given for a caret in this text.
struct FromLineCase {
  const char* name;
  std::string text;
  std::size_t caret;
  std::uint32_t from;
};

struct PassStartCase {
  const char* name;
  bool precise;
  std::size_t caret;  // where the user leaves the caret before F4
  std::size_t tagAt;  // where F1 then writes
};

// A caret at the end of the text counts as a finished pass, so F4 starts again at 0. Elsewhere the
// caret is kept, and F1 then writes at the line start in per-line mode or at the caret itself in
// precise mode.
TEST_F(TimingLoopTest, F4FromStoppedKeepsTheCaretUnlessAPassHasEnded) {
  // Four credit lines, then the first sung line.
  const std::string text = "Words: A\r\nMusic: B\r\nSinger: C\r\n\r\nfirst line\r\nlast";
  const std::size_t firstSung = text.find("first");
  const std::vector<PassStartCase> cases = {
      {"per line, caret on the first sung line", false, firstSung, firstSung},
      {"per line, caret inside a line", false, firstSung + 3, firstSung},
      {"per line, caret at the end of the text", false, text.size(), 0},
      {"precise, caret in front of a word", true, firstSung + 6, firstSung + 6},
      {"precise, caret at the end of the text", true, text.size(), 0},
  };
  for (const PassStartCase& c : cases) {
    SCOPED_TRACE(c.name);
    doc->SetPrecise(c.precise);
    SetText(text);
    PutCaret(c.caret);
    StartPlaying();
    Press(ID_TAG_ADD, 1000);
    std::string wanted = text;
    wanted.insert(c.tagAt, "[00:01.00]");
    EXPECT_EQ(view->GetWindowText(), wanted);
    // Each round must begin from stopped, because that is the state in which F4 decides about the
    // caret.
    frame->Action(ID_PLAY_STOP)->trigger();
  }
}

// Each step is 5000 ms and stops at the end of the 10000 ms track: 2600 becomes 7600, then 10000
// instead of 12600.
TEST_F(TimingLoopTest, F7AndF8WhilePausedMoveThePositionAndStayPaused) {
  const QLabel* clock = frame->findChild<QLabel*>(QStringLiteral("m_wndClock"));
  ASSERT_NE(clock, nullptr);
  StartPlaying();
  Press(ID_PLAY_PAUSE, 2600);
  // Drops the calls made by starting and pausing, so that the list compared below holds the seeks
  // alone.
  device->vecCalls.clear();
  struct Step {
    int id;
    const char* clock;
    int slider;
  };
  for (const Step& step :
       {Step{ID_PLAY_FORWARD, "0:07.60/0:10.00", 76}, Step{ID_PLAY_FORWARD, "0:10.00/0:10.00", 100},
        Step{ID_PLAY_BACK, "0:05.00/0:10.00", 50}, Step{ID_PLAY_BACK, "0:00.00/0:10.00", 0},
        Step{ID_PLAY_FORWARD, "0:05.00/0:10.00", 50}}) {
    SCOPED_TRACE(step.clock);
    // Triggered directly, since Press would put the player back to 0 before each step.
    frame->Action(step.id)->trigger();
    EXPECT_EQ(clock->text().toStdString(), step.clock);
    EXPECT_EQ(frame->m_wndSlider->value(), step.slider);
    EXPECT_EQ(view->Playback().GetPlayState(), CPlaybackController::Paused);
    EXPECT_TRUE(frame->Action(ID_PLAY_PAUSE)->isChecked());
  }
  // The player was only moved, never started, and F4 goes on from where it stands.
  EXPECT_EQ(device->vecCalls,
            (std::vector<std::string>{"Seek 7600 10000", "Seek 10000 10000", "Seek 5000 10000",
                                      "Seek 0 10000", "Seek 5000 10000"}));
  frame->Action(ID_PLAY_PLAY)->trigger();
  EXPECT_EQ(device->vecCalls.back(), "Resume");
  EXPECT_EQ(view->Playback().GetPlayState(), CPlaybackController::Playing);
}

// The lead-in is 2000 ms: a tag at 5.50 starts play at 3500, while one at 1.00 would give a
// negative start and is held at 0. The caret at 26 is on the untagged "c", so the tag of the line
// above counts. A tag below the caret is not used.
TEST_F(TimingLoopTest, ShiftF4PlaysFromTheLineWithALeadIn) {
  const std::vector<FromLineCase> cases = {
      {"the line's own tag", "[00:01.00]a\r\n[00:05.50]b\r\nc", 15, 3500},
      {"the nearest tagged line above", "[00:01.00]a\r\n[00:05.50]b\r\nc", 26, 3500},
      {"a lead-in past the start begins at 0", "[00:01.00]a\r\nb", 13, 0},
      {"no tag above begins at 0", "a\r\n[00:05.50]b", 0, 0},
  };
  view->SetMediaPath(QStringLiteral("song.mp3"));
  for (const FromLineCase& c : cases) {
    // The order matters: the stopped round leaves the player playing, which the second round
    // needs. The file is opened in the first round only.
    for (const bool stopped : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (stopped ? ", stopped" : ", playing"));
      SetText(c.text);
      PutCaret(c.caret);
      device->vecCalls.clear();
      Press(ID_PLAY_FROM_LINE);
      EXPECT_EQ(view->Playback().GetPlayState(), CPlaybackController::Playing);
      const std::string play = "Play " + std::to_string(c.from) + " 10000";
      EXPECT_NE(std::find(device->vecCalls.begin(), device->vecCalls.end(), play),
                device->vecCalls.end());
      EXPECT_EQ(std::count(device->vecCalls.begin(), device->vecCalls.end(), "Open song.mp3"),
                stopped ? 1 : 0);
      // Tagging goes on from the caret.
      EXPECT_EQ(Insertion(), c.caret);
      if (!stopped) frame->Action(ID_PLAY_STOP)->trigger();
    }
    // The next round starts stopped again.
  }
}

// The speeds run from index 0 for ×0.5 to 5 for ×2.0, with ×1.0 at 2. Stepping past either end
// stays there, and ID_PLAY_RATE_FIRST plus an index picks a speed directly.
TEST_F(TimingLoopTest, SpeedStepsAndIsKeptAcrossStopAndAnotherFile) {
  struct Step {
    int id;
    const char* label;
    int checked;
  };
  const std::vector<Step> steps = {
      {ID_PLAY_SLOWER, "×0.75", 1},         {ID_PLAY_SLOWER, "×0.5", 0},
      {ID_PLAY_SLOWER, "×0.5", 0},          {ID_PLAY_NORMAL_SPEED, "×1.0", 2},
      {ID_PLAY_FASTER, "×1.25", 3},         {ID_PLAY_FASTER, "×1.5", 4},
      {ID_PLAY_FASTER, "×2.0", 5},          {ID_PLAY_FASTER, "×2.0", 5},
      {ID_PLAY_RATE_FIRST + 1, "×0.75", 1},
  };
  const QLabel* label = frame->findChild<QLabel*>(QStringLiteral("m_wndRate"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text().toStdString(), "×1.0");
  for (const Step& step : steps) {
    Press(step.id);
    EXPECT_EQ(label->text().toStdString(), step.label);
    EXPECT_TRUE(frame->Action(ID_PLAY_RATE_FIRST + step.checked)->isChecked());
  }
  // ×0.75 is reached twice, by the first step down and by the direct choice at the end.
  EXPECT_EQ(std::count(device->vecCalls.begin(), device->vecCalls.end(), "Rate 0.75"), 2);
  // The speed belongs to the player, not to the file or the play.
  StartPlaying();
  frame->Action(ID_PLAY_STOP)->trigger();
  view->SetMediaPath(QStringLiteral("other.mp3"));
  frame->Action(ID_PLAY_PLAY)->trigger();
  EXPECT_EQ(view->Playback().Rate(), 0.75);
  EXPECT_EQ(label->text().toStdString(), "×0.75");
}

}  // namespace
