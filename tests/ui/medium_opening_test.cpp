#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QSlider>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "audio/playback_controller.h"
#include "tests/audio/event_loop_wait.h"
#include "tests/audio/fake_media_device.h"
#include "tests/ui/app_fixture.h"
#include "ui/command_ids.h"

namespace {

// The whole program over a player whose open of a medium goes on until the test ends it, as a
// medium on a slow or stalled disk does.
class MediumOpeningTest : public AppFixture {
 protected:
  void SetUp() override {
    player = StartOnScriptedPlayer();
    player->bHoldOpen = true;
    view->SetMediaPath(QStringLiteral("/music/slow.mp3"));
    view->setFocus();
  }

  // Keys and commands go through the event loop, as the window system's would: they are only
  // handled while it runs.
  void PostTyping(const QString& text) {
    for (const QChar c : text) {
      QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, c));
    }
  }
  void PostCommand(int id) {
    QMetaObject::invokeMethod(frame->Action(id), &QAction::trigger, Qt::QueuedConnection);
  }
  long Opens() const {
    return std::count(player->vecCalls.begin(), player->vecCalls.end(), "Open /music/slow.mp3");
  }

  CFakeMediaDevice* player = nullptr;
};

TEST_F(MediumOpeningTest, TheEditorGoesOnWhileAMediumOpensAndF4PlaysOnceItIsOpen) {
  PostCommand(ID_PLAY_PLAY);
  ASSERT_TRUE(RunEventLoopUntil([this] { return view->Playback().IsOpening(); }, 5000));
  EXPECT_EQ(frame->GetMessageText(), QStringLiteral("正在打开音频文件“slow.mp3”……"));

  // Typing and F1 are handled while the open goes on; F4 again opens nothing more.
  PostTyping(QStringLiteral("typed"));
  PostCommand(ID_TAG_ADD);
  PostCommand(ID_PLAY_PLAY);
  ASSERT_TRUE(
      RunEventLoopUntil([this] { return frame->TagCommands().TagPressCount() == 1; }, 5000));
  EXPECT_EQ(view->GetWindowText(), "[00:00.00]typed");
  EXPECT_TRUE(view->Playback().IsOpening());
  EXPECT_EQ(view->Playback().GetPlayState(), CPlaybackController::Stopped);
  EXPECT_EQ(Opens(), 1);

  player->FinishHeldOpen();
  ASSERT_TRUE(RunEventLoopUntil(
      [this] { return view->Playback().GetPlayState() == CPlaybackController::Playing; }, 5000));
  EXPECT_EQ(Opens(), 1);
  EXPECT_TRUE(frame->Action(ID_PLAY_PLAY)->isChecked());
  EXPECT_TRUE(frame->m_wndSlider->isEnabled());
  EXPECT_EQ(frame->GetMessageText(), QStringLiteral("就绪"));
  EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
  frame->Action(ID_PLAY_STOP)->trigger();
}

// Whether the player opens at once or takes its time, a failed open says the same, once.
TEST_F(MediumOpeningTest, AFailedOpenSaysWhatAnOpenAtOnceWouldSay) {
  player->openFailure = "找不到文件“/music/slow.mp3”。";
  QStringList said;
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "taking its time" : "at once");
    player->bHoldOpen = held;
    prompts.errors.clear();
    frame->Action(ID_PLAY_PLAY)->trigger();
    EXPECT_EQ(view->Playback().IsOpening(), held);
    player->FinishHeldOpen();
    ASSERT_TRUE(WaitForOpen());
    ASSERT_EQ(prompts.errors.size(), 1);
    said << prompts.errors.front();
    EXPECT_EQ(view->Playback().GetPlayState(), CPlaybackController::Stopped);
    EXPECT_NE(frame->GetMessageText(), QStringLiteral("正在打开音频文件“slow.mp3”……"));
  }
  EXPECT_EQ(said.front(), said.back());
}

}  // namespace
