#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "audio/gst_media_device.h"
#include "audio/playback_controller.h"
#include "audio/reaction_calibration_session.h"
#include "core/click_track.h"
#include "document/editor_bytes.h"
#include "tests/audio/event_loop_wait.h"
#include "tests/audio/fake_media_device.h"
#include "tests/ui/app_fixture.h"
#include "tests/ui/stamped_key_press.h"
#include "ui/command_ids.h"
#include "ui/reaction_offset_dlg.h"
#include "ui/reaction_offset_setting.h"

namespace {

// The program on a scripted device, started with a stored reaction offset.
class ReactionOffsetTest : public AppFixture {
 protected:
  // Each test starts the program itself, once the setting is stored.
  void SetUp() override {}
  void Start(int storedOffsetMs) {
    // The names the program sets at start-up, so that this writes where it reads.
    QCoreApplication::setOrganizationName(QStringLiteral("Versetta"));
    QCoreApplication::setApplicationName(QStringLiteral("Versetta"));
    QSettings().setValue(QStringLiteral("Tagging/ReactionOffsetMs"), storedOffsetMs);
    device = StartOnScriptedPlayer();
  }

  void TearDown() override {
    app.reset();
    QSettings().remove(QStringLiteral("Tagging/ReactionOffsetMs"));
  }

  QLabel* OffsetNote() const {
    return frame->findChild<QLabel*>(QStringLiteral("m_wndReactionOffset"));
  }

  CFakeMediaDevice* device = nullptr;
};

TEST_F(ReactionOffsetTest, EveryPressWritesThePositionMinusTheOffset) {
  struct Case {
    int stored;
    std::uint32_t position;
    const char* line;
  };
  const Case cases[] = {
      {200, 2000, "[00:01.80]one"},
      {200, 150, "[00:00.00]one"},  // never before the start of the song
      {-120, 2000, "[00:02.12]one"},
      {0, 2000, "[00:02.00]one"},
      {900, 2000, "[00:01.50]one"},  // a damaged setting is read at the edge of the range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored << " ms at " << c.position);
    Start(c.stored);
    doc->SetLyrics("one\r\ntwo");
    ASSERT_TRUE(device->Open("song.wav").Succeeded());
    device->nPosition = c.position;
    frame->Action(ID_TAG_ADD)->trigger();
    EXPECT_EQ(view->GetWindowText().substr(0, 13), c.line);
    const int shown = c.stored > 500 ? 500 : c.stored;
    EXPECT_EQ(OffsetNote()->text().toStdString(),
              shown == 0 ? "" : "补偿 " + std::to_string(shown) + " 毫秒");
    EXPECT_EQ(OffsetNote()->isHidden(), shown == 0);
    TearDown();
  }
}

TEST_F(ReactionOffsetTest, TheSettingChangesTheNoteAndIsStored) {
  Start(0);
  EXPECT_TRUE(OffsetNote()->isHidden());
  view->ReactionOffset().SetValue(120);
  EXPECT_EQ(OffsetNote()->text().toStdString(), "补偿 120 毫秒");
  EXPECT_FALSE(OffsetNote()->isHidden());
  EXPECT_EQ(QSettings().value(QStringLiteral("Tagging/ReactionOffsetMs")).toInt(), 120);
  view->ReactionOffset().SetValue(0);
  EXPECT_TRUE(OffsetNote()->isHidden());
}

// The click track through the real GStreamer device into a fake sink that keeps real time.
// The presses come at known moments of the steady clock, the user's delay after each click as
// the fake sink plays it, and each waits while the window is busy before it is handled.
class CalibrationTest : public ::testing::Test {
 protected:
  using Clock = std::chrono::steady_clock;

  // Learns where the stream's start lies on the steady clock, once the track plays.
  void FindStreamStart() {
    ASSERT_TRUE(RunEventLoopUntil(
        [&] { return device.Status(MediaDevice::StatusItem::Position) > 50; }, 10000));
    // From a read that nothing held up.
    for (;;) {
      const Clock::time_point before = Clock::now();
      const std::uint32_t position = device.Status(MediaDevice::StatusItem::Position);
      if (Clock::now() - before < std::chrono::milliseconds(1)) {
        m_streamStart = before - std::chrono::milliseconds(position);
        return;
      }
    }
  }

  // Waits, with the event loop running, for the moment the stream's `streamMs` plays, and a
  // little longer while the window is busy; then the press stamped with that moment.
  void PressAt(std::int64_t streamMs, const std::function<void(std::uint64_t)>& press) {
    const Clock::time_point moment = m_streamStart + std::chrono::milliseconds(streamMs);
    ASSERT_TRUE(RunEventLoopUntil([&] { return Clock::now() >= moment - kLoopStep; }, 10000));
    while (Clock::now() < moment) {
    }
    std::this_thread::sleep_for(kBusy);
    press(StampOf(moment));
  }

  static constexpr auto kLoopStep = std::chrono::milliseconds(8);
  static constexpr auto kBusy = std::chrono::milliseconds(90);
  CGstMediaDevice device;
  FakePrompts prompts;
  Clock::time_point m_streamStart;
};

const std::int64_t kJitterMs[] = {20, -20, 10, -10, 0, 15, -15, 5};

TEST_F(CalibrationTest, TheDialogMeasuresTheDelayOfThePressesAndOffersIt) {
  struct Case {
    std::int64_t delayMs;
    std::int32_t offered;
  };
  // A user 400 ms late is nearer the next click than their own, and still late for their own.
  for (const Case c : {Case{120, 120}, Case{400, 400}}) {
    SCOPED_TRACE(c.delayMs);
    CReactionOffsetDlg dialog(0, device, prompts);
    bool stoppedFirst = false;
    dialog.SetBeforeCalibration([&] { stoppedFirst = true; });
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.CalibrateButton()->setFocus();
    EXPECT_FALSE(dialog.UseButton()->isEnabled());
    QTest::mouseClick(dialog.CalibrateButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog.Session().IsRunning());
    EXPECT_TRUE(stoppedFirst);
    // The fake sink reports a latency too; what it is does not matter here, only that it shows.
    EXPECT_FALSE(dialog.LatencyLabel()->text().isEmpty());
    FindStreamStart();

    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // A press long before the first click is meant for none.
    PressAt(200, [&](std::uint64_t stamp) {
      PressStampedKey(focus, Qt::Key_Space, Qt::NoModifier, stamp);
    });
    const std::vector<std::int64_t> clicks = CClickTrack::ClickTimesMs();
    for (std::size_t i = 0; i < clicks.size(); ++i) {
      // Space and F1 both count, as in tagging.
      PressAt(clicks[i] + c.delayMs + kJitterMs[i], [&](std::uint64_t stamp) {
        PressStampedKey(focus, i % 2 == 0 ? Qt::Key_Space : Qt::Key_F1, Qt::NoModifier, stamp);
      });
    }
    ASSERT_TRUE(RunEventLoopUntil([&] { return !dialog.Session().IsRunning(); }, 10000));
    // The presses never reached the focused button.
    EXPECT_TRUE(dialog.CalibrateButton()->isEnabled());

    const auto& measured = dialog.Measurement();
    ASSERT_TRUE(measured);
    EXPECT_EQ(measured->validPresses, 8u);
    EXPECT_EQ(measured->ignoredPresses, 1u);
    EXPECT_NEAR(measured->meanMs, static_cast<double>(c.delayMs) + 5.0 / 8, 15.0);
    EXPECT_LT(measured->spreadMs, 30.0);
    EXPECT_NE(dialog.ResultLabel()->text().indexOf(QStringLiteral("有效按键 8 次，忽略 1 次")), -1)
        << dialog.ResultLabel()->text().toStdString();
    ASSERT_TRUE(dialog.UseButton()->isEnabled());
    QTest::mouseClick(dialog.UseButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.Offset(), c.offered);
    EXPECT_EQ(dialog.OffsetBox()->value(), c.offered);
  }
}

TEST_F(CalibrationTest, TheUsersOwnTaggingKeyCountsInPlaceOfF1) {
  CReactionOffsetDlg dialog(0, device, prompts);
  dialog.SetTapKeys({QKeySequence(Qt::Key_F10)});
  EXPECT_NE(dialog.ResultLabel()->text().indexOf(QStringLiteral("空格键或 F10")), -1)
      << dialog.ResultLabel()->text().toStdString();
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  dialog.CalibrateButton()->setFocus();
  QTest::mouseClick(dialog.CalibrateButton(), Qt::LeftButton);
  ASSERT_TRUE(dialog.Session().IsRunning());
  EXPECT_NE(dialog.ResultLabel()->text().indexOf(QStringLiteral("F10")), -1);
  FindStreamStart();
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  const std::vector<std::int64_t> clicks = CClickTrack::ClickTimesMs();
  for (std::size_t i = 0; i < clicks.size(); ++i) {
    PressAt(clicks[i] + 120, [&](std::uint64_t stamp) {
      PressStampedKey(focus, Qt::Key_F10, Qt::NoModifier, stamp);
    });
    // F1 tags no more, so it is no press of the calibration either.
    if (i % 2 == 0) {
      PressAt(clicks[i] + 200, [&](std::uint64_t stamp) {
        PressStampedKey(focus, Qt::Key_F1, Qt::NoModifier, stamp);
      });
    }
  }
  ASSERT_TRUE(RunEventLoopUntil([&] { return !dialog.Session().IsRunning(); }, 10000));
  const auto& measured = dialog.Measurement();
  ASSERT_TRUE(measured);
  EXPECT_EQ(measured->validPresses, 8u);
  EXPECT_EQ(measured->ignoredPresses, 0u);
  EXPECT_NEAR(measured->meanMs, 120.0, 15.0);
}

TEST_F(CalibrationTest, TooFewPressesGiveNoResult) {
  CReactionCalibrationSession session(device);
  ASSERT_TRUE(session.Start().Succeeded());
  FindStreamStart();
  const std::vector<std::int64_t> clicks = CClickTrack::ClickTimesMs();
  // One long before the first click, meant for none, and four in time.
  PressAt(200, [&](std::uint64_t) { session.Press(); });
  for (std::size_t i = 0; i < 4; ++i) {
    PressAt(clicks[i] + 120, [&](std::uint64_t) { session.Press(); });
  }
  session.Stop();
  EXPECT_FALSE(session.IsRunning());
  EXPECT_EQ(session.PressesMs().size(), 5u);
  EXPECT_FALSE(session.Measurement());
  // Presses after the stop are none.
  session.Press();
  EXPECT_EQ(session.PressesMs().size(), 5u);
}

}  // namespace
