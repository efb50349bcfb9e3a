#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/playback_controller.h"
#include "core/time_tag.h"
#include "core/time_tag_scanner.h"
#include "tests/audio/event_loop_wait.h"
#include "tests/audio/media_fixtures.h"
#include "tests/audio/onset_audio.h"
#include "tests/ui/app_fixture.h"
#include "tests/ui/stamped_key_press.h"
#include "text/file_name_codec.h"
#include "ui/command_ids.h"
#include "ui/reaction_offset_setting.h"
#include "ui/shortcut_settings.h"

namespace {

using Clock = std::chrono::steady_clock;

// The position at a moment of the steady clock, from a read that nothing held up.
std::pair<Clock::time_point, std::uint32_t> UnheldPosition(CPlaybackController& playback) {
  for (;;) {
    const Clock::time_point before = Clock::now();
    const std::uint32_t position = playback.QueryStatus(MediaDevice::StatusItem::Position);
    if (Clock::now() - before < std::chrono::milliseconds(1)) return {before, position};
  }
}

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

    const auto [pressed, atPress] = UnheldPosition(Playback());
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

// The bursts of a song played through GStreamer into a fake sink that keeps real time, their
// onsets found by the probe, and F1 pressed at moments of the steady clock a little off them,
// each handled late as when the window is busy.
class AutoSnapPressTest : public AppFixture {
 protected:
  static constexpr std::int32_t kOffsetMs = 100;
  static constexpr auto kBusy = std::chrono::milliseconds(60);

  void SetUp() override {
    AppFixture::SetUp();
    const QString song = m_dir.filePath(QStringLiteral("bursts.wav"));
    ASSERT_TRUE(WriteOnsetSong(EncodeFileName(song).toStdString(), m_song));
    view->SelectMedia(song);
    ASSERT_TRUE(RunEventLoopUntil(
        [this] { return !view->IsExaminingMedia() && !view->Analysis().IsBusy(); }, 60000));
    ASSERT_NE(view->Analysis().Current().onsets, nullptr);
    frame->Action(ID_TAG_AUTO_SNAP_TO_ONSETS)->trigger();
    ASSERT_TRUE(frame->Action(ID_TAG_AUTO_SNAP_TO_ONSETS)->isChecked());
    view->ReactionOffset().SetValue(kOffsetMs);
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    view->setFocus();
  }
  void TearDown() override {
    AppFixture::TearDown();
    QSettings().remove(QStringLiteral("Tagging/AutoSnapToOnsets"));
    QSettings().remove(QString::fromLatin1(CReactionOffsetSetting::kSettingsKey));
  }

  OnsetSong m_song;
  QTemporaryDir m_dir;
};

TEST_F(AutoSnapPressTest, PressesNearAnOnsetLandOnItAndOthersStayWherePressed) {
  struct Press {
    std::size_t burst;
    std::int64_t offMs;  // how far from the burst the user pressed, after the reaction offset
    Qt::KeyboardModifiers modifiers;
    bool snaps;
  };
  const Press presses[] = {
      {0, 60, Qt::NoModifier, true},     {1, -70, Qt::NoModifier, true},
      {2, 30, Qt::NoModifier, true},     {3, 115, Qt::NoModifier, false},
      {4, -40, Qt::ShiftModifier, true}, {5, 0, Qt::NoModifier, true},
  };
  doc->SetLyrics("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng");
  view->SetSel(0, 0);
  frame->Action(ID_PLAY_PLAY)->trigger();
  ASSERT_TRUE(WaitForOpen());
  ASSERT_EQ(view->Playback().GetPlayState(), CPlaybackController::Playing);
  ASSERT_TRUE(RunEventLoopUntil(
      [this] { return view->Playback().QueryStatus(MediaDevice::StatusItem::Position) > 50; },
      10000));
  const auto [now, position] = UnheldPosition(view->Playback());
  const Clock::time_point streamStart = now - std::chrono::milliseconds(position);

  for (const Press& press : presses) {
    const std::int64_t pressedMs = m_song.burstsMs.at(press.burst) + press.offMs + kOffsetMs;
    const Clock::time_point moment = streamStart + std::chrono::milliseconds(pressedMs);
    ASSERT_TRUE(RunEventLoopUntil(
        [&] { return Clock::now() >= moment - std::chrono::milliseconds(8); }, 10000));
    while (Clock::now() < moment) {
    }
    std::this_thread::sleep_for(kBusy);
    PressStampedKey(view, Qt::Key_F1, press.modifiers, StampOf(moment));
  }
  frame->Action(ID_PLAY_STOP)->trigger();

  const std::vector<TimeTagMatch> tags = FindTimeTags(view->GetWindowText(), TextEncodingKind::Gbk);
  ASSERT_EQ(tags.size(), std::size(presses)) << view->GetWindowText();
  for (std::size_t i = 0; i < tags.size(); ++i) {
    SCOPED_TRACE(i);
    const std::int64_t onset = m_song.burstsMs.at(presses[i].burst);
    EXPECT_NEAR(static_cast<double>(tags[i].ms),
                static_cast<double>(presses[i].snaps ? onset : onset + presses[i].offMs), 15.0);
  }
}

}  // namespace
