#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/playback_controller.h"
#include "core/time_tag_scanner.h"
#include "document/editor_bytes.h"
#include "tests/audio/event_loop_wait.h"
#include "tests/audio/media_fixtures.h"
#include "tests/audio/scoped_env.h"
#include "tests/ui/app_fixture.h"
#include "ui/command_ids.h"

namespace {

// The editor playing a real file through GStreamer into a fake sink that keeps real time.
class PlaybackViewTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    m_song = m_dir.filePath(QStringLiteral("歌 曲.wav")).toStdString();
    std::string error;
    ASSERT_TRUE(
        RunGstPipeline("audiotestsrc num-buffers=100 samplesperbuffer=441 ! "
                       "audio/x-raw,rate=44100,channels=1 ! wavenc ! filesink location=" +
                           GstQuoted(m_song),
                       &error))
        << error;
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    view->setFocus();
  }

  CPlaybackController& Playback() { return view->Playback(); }
  // Each command as the user would give it, one after the other: F4 from Stopped has begun
  // playing by the time the next key comes.
  void Trigger(int id) {
    frame->Action(id)->trigger();
    EXPECT_TRUE(WaitForOpen());
  }
  QLabel* PlaybackNote() const {
    return frame->findChild<QLabel*>(QStringLiteral("m_wndPlaybackNote"));
  }

  QTemporaryDir m_dir;
  std::string m_song;  // one second of tone
};

TEST_F(PlaybackViewTest, F1TagsThePositionOfTheKeyPress) {
  doc->SetLyrics("one\r\ntwo\r\nthree");
  // The caret where the last pass ended: starting from Stopped puts it at the start.
  view->SetSel(15, 15);
  view->SetMediaPath(QString::fromStdString(m_song));
  Trigger(ID_PLAY_PLAY);
  ASSERT_EQ(Playback().GetPlayState(), CPlaybackController::Playing);
  EXPECT_TRUE(frame->m_wndSlider->isEnabled());
  EXPECT_EQ(view->SelectionStart(), 0u);

  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press);
    const std::uint32_t wanted = 250u * static_cast<std::uint32_t>(press + 1);
    RunEventLoopUntil(
        [this, wanted] {
          return Playback().QueryStatus(MediaDevice::StatusItem::Position) > wanted;
        },
        3000);
    const std::uint32_t before = Playback().QueryStatus(MediaDevice::StatusItem::Position);
    QTest::keyClick(view, Qt::Key_F1);
    const std::uint32_t after = Playback().QueryStatus(MediaDevice::StatusItem::Position);
    const std::string text = view->GetWindowText();
    // The first press tags "one", the second "two".
    const std::size_t tagStart = press == 0 ? 0 : text.find("two") - 10;
    ASSERT_LT(tagStart, text.size());
    const auto tag = MatchTimeTagAt(text, tagStart);
    ASSERT_TRUE(tag);
    const auto tagged = static_cast<std::int32_t>(tag->ms);
    EXPECT_EQ(tagged, static_cast<std::int32_t>(frame->TagCommands().m_nPosition / 10 * 10));
    EXPECT_GE(tagged + 10, static_cast<std::int32_t>(before));
    EXPECT_LE(tagged, static_cast<std::int32_t>(after));
  }

  // The poll shows the position on the clock label; the end of the medium stops playback.
  ASSERT_TRUE(RunEventLoopUntil(
      [this] { return Playback().GetPlayState() == CPlaybackController::Stopped; }, 5000));
  EXPECT_FALSE(frame->m_wndSlider->isEnabled());
  EXPECT_EQ(frame->m_wndSlider->value(), 100);
  EXPECT_EQ(frame->findChild<QLabel*>(QStringLiteral("m_wndClock"))->text().toStdString(),
            "0:01.00/0:01.00");
  // The medium ended by itself, and the marks followed at once.
  EXPECT_TRUE(frame->Action(ID_PLAY_STOP)->isChecked());
  EXPECT_FALSE(frame->Action(ID_PLAY_PLAY)->isChecked());
}

TEST_F(PlaybackViewTest, PlayPauseAndStopCarryOneMarkBetweenThem) {
  view->SetMediaPath(QString::fromStdString(m_song));
  struct Row {
    int command;
    int play, pause, stop;
  };
  // F4 while playing and F5 while paused change nothing, and the marks must stay.
  for (const Row& row :
       {Row{ID_PLAY_PLAY, 1, 0, 0}, Row{ID_PLAY_PLAY, 1, 0, 0}, Row{ID_PLAY_PAUSE, 0, 1, 0},
        Row{ID_PLAY_PAUSE, 0, 1, 0}, Row{ID_PLAY_PLAY, 1, 0, 0}, Row{ID_PLAY_STOP, 0, 0, 1},
        Row{ID_PLAY_STOP, 0, 0, 1}}) {
    SCOPED_TRACE(frame->Action(row.command)->objectName().toStdString());
    Trigger(row.command);
    EXPECT_EQ(frame->Action(ID_PLAY_PLAY)->isChecked(), row.play == 1);
    EXPECT_EQ(frame->Action(ID_PLAY_PAUSE)->isChecked(), row.pause == 1);
    EXPECT_EQ(frame->Action(ID_PLAY_STOP)->isChecked(), row.stop == 1);
  }
  EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
}

TEST_F(PlaybackViewTest, FailedOpenShowsTheDevicesWordsAndClosingStopsPlayback) {
  view->SetMediaPath(m_dir.filePath(QStringLiteral("missing.mp3")));
  Trigger(ID_PLAY_PLAY);
  ASSERT_EQ(prompts.errors.size(), 1);
  EXPECT_TRUE(prompts.errors.front().startsWith(QStringLiteral("出错了|")));
  EXPECT_EQ(Playback().GetPlayState(), CPlaybackController::Stopped);

  view->SetMediaPath(QString::fromStdString(m_song));
  Trigger(ID_PLAY_PLAY);
  ASSERT_EQ(Playback().GetPlayState(), CPlaybackController::Playing);
  // Closing stops playback first, even when the close is then cancelled.
  doc->SetModifiedFlag(true);
  prompts.answers = {IUserPrompts::Answer::Cancel};
  frame->close();
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(Playback().GetPlayState(), CPlaybackController::Stopped);
}

TEST_F(PlaybackViewTest, TheSilentNoteShowsOnlyWhilePlayingSilently) {
  const QString silent = QStringLiteral("没有可用的声音输出，正在无声播放。");
  view->SetMediaPath(QString::fromStdString(m_song));
  struct Step {
    const char* name;
    int command;
    bool shown;
  };
  // The suite plays into "fakesink sync=true", which makes no sound.
  for (const Step& step : {Step{"play", ID_PLAY_PLAY, true}, Step{"pause", ID_PLAY_PAUSE, false},
                           Step{"resume", ID_PLAY_PLAY, true}, Step{"stop", ID_PLAY_STOP, false}}) {
    SCOPED_TRACE(step.name);
    Trigger(step.command);
    EXPECT_EQ(!PlaybackNote()->isHidden(), step.shown);
    if (step.shown) {
      EXPECT_EQ(PlaybackNote()->text(), silent);
    }
  }

  Trigger(ID_PLAY_PLAY);
  ASSERT_FALSE(PlaybackNote()->isHidden());
  Trigger(ID_PLAY_STOP);
  // The next start finds a sink that is heard.
  // In real time, as a sound card plays: the song must not be over before it is looked at.
  const ScopedEnv sink("VERSETTA_AUDIO_SINK",
                       "wavenc ! filesink sync=true location=" +
                           GstQuoted(m_dir.filePath(QStringLiteral("heard.wav")).toStdString()));
  Trigger(ID_PLAY_PLAY);
  ASSERT_EQ(Playback().GetPlayState(), CPlaybackController::Playing)
      << prompts.errors.join(u' ').toStdString();
  EXPECT_TRUE(PlaybackNote()->isHidden());
  Trigger(ID_PLAY_STOP);
}

// Playback also changes its state with no command: at the end of the medium, and when the
// window's close stops it. The marks must be right the moment the state changes, not at
// the next idle update of the commands.
TEST_F(PlaybackViewTest, PlayMarksFollowEveryChangeOfThePlayStateAtOnce) {
  struct Seen {
    int state;
    bool play, pause, stop;
  };
  std::vector<Seen> seen;
  QObject::connect(&Playback(), &CPlaybackController::stateChanged, frame, [&](int state) {
    seen.push_back({state, frame->Action(ID_PLAY_PLAY)->isChecked(),
                    frame->Action(ID_PLAY_PAUSE)->isChecked(),
                    frame->Action(ID_PLAY_STOP)->isChecked()});
  });
  view->SetMediaPath(QString::fromStdString(m_song));

  Trigger(ID_PLAY_PLAY);
  Trigger(ID_PLAY_PAUSE);
  Trigger(ID_PLAY_PLAY);
  // The end of the medium.
  ASSERT_TRUE(RunEventLoopUntil(
      [this] { return Playback().GetPlayState() == CPlaybackController::Stopped; }, 5000));
  // A close that stops playback and is then cancelled.
  Trigger(ID_PLAY_PLAY);
  doc->SetModifiedFlag(true);
  prompts.answers = {IUserPrompts::Answer::Cancel};
  frame->close();

  const std::vector<int> states = {CPlaybackController::Playing, CPlaybackController::Paused,
                                   CPlaybackController::Playing, CPlaybackController::Stopped,
                                   CPlaybackController::Playing, CPlaybackController::Stopped};
  ASSERT_EQ(seen.size(), states.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].state, states[i]);
    EXPECT_EQ(seen[i].play, states[i] == CPlaybackController::Playing);
    EXPECT_EQ(seen[i].pause, states[i] == CPlaybackController::Paused);
    EXPECT_EQ(seen[i].stop, states[i] == CPlaybackController::Stopped);
  }
}

}  // namespace
