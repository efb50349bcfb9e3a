#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>

#include "audio/playback_controller.h"
#include "core/time_tag.h"
#include "tests/audio/event_loop_wait.h"
#include "tests/audio/media_fixtures.h"
#include "tests/ui/app_fixture.h"
#include "tests/ui/stamped_key_press.h"
#include "ui/command_ids.h"
#include "ui/shortcut_settings.h"

namespace {

using Clock = std::chrono::steady_clock;

// The editor playing a real file through GStreamer into a fake sink that keeps real time,
// with key presses that wait while the window is busy before they are handled.
class PressTimeTaggingTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    m_song = m_dir.filePath(QStringLiteral("song.wav")).toStdString();
    std::string error;
    ASSERT_TRUE(
        RunGstPipeline("audiotestsrc num-buffers=400 samplesperbuffer=441 ! "
                       "audio/x-raw,rate=44100,channels=1 ! wavenc ! filesink location=" +
                           GstQuoted(m_song),
                       &error))
        << error;
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    view->setFocus();
    view->SetMediaPath(QString::fromStdString(m_song));
  }

  CPlaybackController& Playback() { return view->Playback(); }
  std::uint32_t Position() { return Playback().QueryStatus(MediaDevice::StatusItem::Position); }
  // The position at a moment of the steady clock, from a read that nothing held up.
  std::pair<Clock::time_point, std::uint32_t> PositionNow() {
    for (;;) {
      const Clock::time_point before = Clock::now();
      const std::uint32_t position = Position();
      if (Clock::now() - before < std::chrono::milliseconds(1)) return {before, position};
    }
  }

  QTemporaryDir m_dir;
  std::string m_song;  // four seconds of tone
};

TEST_F(PressTimeTaggingTest, ATagHoldsTheMomentOfThePressThoughItIsHandledLate) {
  constexpr auto kBusy = std::chrono::milliseconds(120);
  struct Case {
    const char* what;
    Qt::KeyboardModifiers modifiers;
    int rateIndex;
    bool paused;
    bool foreignClock;  // the stamp is on a clock other than the steady one
    // The press cannot be placed on the steady clock, so the tag is read when the key is
    // handled, after the busy time.
    bool readAtHandling;
    // The key that tags, when the user gave F1's command another one.
    Qt::Key key = Qt::Key_F1;
  };
  const Case cases[] = {
      {"F1", Qt::NoModifier, CPlaybackController::kNormalRateIndex, false, false, false},
      {"Shift+F1 retimes from the press too", Qt::ShiftModifier,
       CPlaybackController::kNormalRateIndex, false, false, false},
      {"at twice the speed twice as much has played since", Qt::NoModifier, 5, false, false, false},
      {"at half the speed", Qt::NoModifier, 0, false, false, false},
      {"paused, nothing has played since", Qt::NoModifier, CPlaybackController::kNormalRateIndex,
       true, false, false},
      {"a stamp of another clock keeps the reading at the handling", Qt::NoModifier,
       CPlaybackController::kNormalRateIndex, false, true, true},
      {"a key of the user's own", Qt::NoModifier, CPlaybackController::kNormalRateIndex, false,
       false, false, Qt::Key_F10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Back to F1 after the case, also when it fails: the settings keep what the window applies.
    struct SOwnKey {
      CMainFrame* frame;
      explicit SOwnKey(CMainFrame* window, Qt::Key key) : frame(window) {
        if (key != Qt::Key_F1) frame->ApplyShortcuts({{ID_TAG_ADD, {QKeySequence(key)}}});
      }
      ~SOwnKey() {
        frame->ApplyShortcuts({{ID_TAG_ADD, CShortcutSettings::DefaultKeys(ID_TAG_ADD)}});
      }
    } ownKey(frame, c.key);
    doc->SetLyrics("one\r\ntwo");
    Playback().SetRateIndex(c.rateIndex);
    frame->Action(ID_PLAY_PLAY)->trigger();
    ASSERT_TRUE(WaitForOpen());
    ASSERT_EQ(Playback().GetPlayState(), CPlaybackController::Playing);
    ASSERT_TRUE(RunEventLoopUntil([this] { return Position() > 400; }, 5000));
    if (c.paused) frame->Action(ID_PLAY_PAUSE)->trigger();

    const auto [pressed, atPress] = PositionNow();
    // The window is busy while the key waits to be handled.
    std::this_thread::sleep_for(kBusy);
    const std::uint64_t stamp = c.foreignClock ? 2345 : StampOf(pressed);
    const std::uint32_t beforeHandling = Position();
    PressStampedKey(view, c.key, c.modifiers, stamp);
    const std::uint32_t afterHandling = Position();

    const std::uint32_t tagged = frame->TagCommands().m_nPosition;
    if (c.readAtHandling) {
      // How long the sleep overran is up to the machine; the reading lies within the handling.
      EXPECT_GE(tagged + 5, beforeHandling) << "pressed at " << atPress << " ms";
      EXPECT_LE(tagged, afterHandling + 5) << "pressed at " << atPress << " ms";
    } else {
      EXPECT_NEAR(static_cast<double>(tagged), static_cast<double>(atPress), 5.0)
          << "pressed at " << atPress << " ms, tagged " << tagged << " ms";
    }
    // The tag is the press's, also in the text.
    EXPECT_EQ(view->GetWindowText().substr(0, 10), FormatTimeTag(frame->TagCommands().m_nPosition));
    frame->Action(ID_PLAY_STOP)->trigger();
  }
}

// The press that starts a command elsewhere (the menu, a button) has no key time to give.
TEST_F(PressTimeTaggingTest, ACommandFromTheMenuReadsThePositionWhenItRuns) {
  doc->SetLyrics("one\r\ntwo");
  frame->Action(ID_PLAY_PLAY)->trigger();
  ASSERT_TRUE(RunEventLoopUntil([this] { return Position() > 400; }, 5000));
  // A key handled long ago must not lend its time to the command.
  PressStampedKey(view, Qt::Key_Right, Qt::NoModifier, StampOf(Clock::now()));
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  const std::uint32_t before = Position();
  frame->Action(ID_TAG_ADD)->trigger();
  EXPECT_GE(frame->TagCommands().m_nPosition + 2, before);
}

}  // namespace
