#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "audio/playback_controller.h"
#include "core/time_tag.h"
#include "tests/audio/event_loop_wait.h"
#include "tests/audio/media_fixtures.h"
#include "tests/ui/app_fixture.h"
#include "ui/command_ids.h"
#include "ui/editor_bytes.h"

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
  void Trigger(int id) { frame->Action(id)->trigger(); }

  QTemporaryDir m_dir;
  std::string m_song;  // one second of tone
};

TEST_F(PlaybackViewTest, F1TagsThePositionOfTheKeyPress) {
  doc->SetLyrics("one\r\ntwo\r\nthree");
  doc->UpdateAllViews();
  CEditorBytes(*view).SetSel(8, 8);
  view->SetMediaPath(QString::fromStdString(m_song));
  Trigger(ID_PLAY_PLAY);
  ASSERT_EQ(Playback().GetPlayState(), CPlaybackController::Playing);
  EXPECT_TRUE(frame->m_wndSlider->isEnabled());
  // Starting from Stopped puts the caret at the start, ready for the first line.
  EXPECT_EQ(CEditorBytes(*view).SelectionStart(), 0u);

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
    const std::int32_t tagged = ParseTimeTag(text.substr(tagStart, 10));
    EXPECT_EQ(tagged, static_cast<std::int32_t>(view->m_nPosition / 10 * 10));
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

}  // namespace
