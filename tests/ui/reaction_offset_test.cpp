#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "audio/gst_media_device.h"
#include "audio/playback_controller.h"
#include "audio/reaction_calibration_session.h"
#include "core/click_track.h"
#include "tests/audio/event_loop_wait.h"
#include "tests/audio/fake_media_device.h"
#include "tests/ui/app_fixture.h"
#include "ui/command_ids.h"
#include "ui/editor_bytes.h"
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
    doc->UpdateAllViews();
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
// Each press comes when the stream has reached its click plus the user's delay.
class CalibrationTest : public ::testing::Test {
 protected:
  // Waits for the stream to reach `streamMs`, then presses.
  void PressAt(std::int64_t streamMs, const std::function<void()>& press) {
    ASSERT_TRUE(RunEventLoopUntil(
        [&] { return device.Status(MediaDevice::StatusItem::Position) >= streamMs; }, 10000))
        << "the stream did not reach " << streamMs << " ms";
    press();
  }

  CGstMediaDevice device;
  FakePrompts prompts;
};

const std::int64_t kJitterMs[] = {20, -20, 10, -10, 0, 15, -15, 5};

TEST_F(CalibrationTest, TheDialogMeasuresTheDelayOfThePressesAndOffersIt) {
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

  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  // A press long before the first click is meant for none.
  PressAt(200, [&] { QTest::keyClick(focus, Qt::Key_Space); });
  const std::vector<std::int64_t> clicks = CClickTrack::ClickTimesMs();
  for (std::size_t i = 0; i < clicks.size(); ++i) {
    // Space and F1 both count, as in tagging.
    PressAt(clicks[i] + 120 + kJitterMs[i],
            [&] { QTest::keyClick(focus, i % 2 == 0 ? Qt::Key_Space : Qt::Key_F1); });
  }
  ASSERT_TRUE(RunEventLoopUntil([&] { return !dialog.Session().IsRunning(); }, 10000));
  // The presses never reached the focused button.
  EXPECT_TRUE(dialog.CalibrateButton()->isEnabled());

  const auto& measured = dialog.Measurement();
  ASSERT_TRUE(measured);
  EXPECT_EQ(measured->validPresses, 8u);
  EXPECT_EQ(measured->ignoredPresses, 1u);
  EXPECT_NEAR(measured->meanMs, 120.0 + 5.0 / 8, 10.0);
  EXPECT_LT(measured->spreadMs, 30.0);
  EXPECT_NE(dialog.ResultLabel()->text().indexOf(QStringLiteral("有效按键 8 次，忽略 1 次")), -1)
      << dialog.ResultLabel()->text().toStdString();
  ASSERT_TRUE(dialog.UseButton()->isEnabled());
  QTest::mouseClick(dialog.UseButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.Offset(), 120);
  EXPECT_EQ(dialog.OffsetBox()->value(), 120);
}

TEST_F(CalibrationTest, TooFewPressesGiveNoResult) {
  CReactionCalibrationSession session(device);
  ASSERT_TRUE(session.Start().Succeeded());
  const std::vector<std::int64_t> clicks = CClickTrack::ClickTimesMs();
  // One long before the first click, meant for none, and four in time.
  PressAt(200, [&] { session.Press(); });
  for (std::size_t i = 0; i < 4; ++i) PressAt(clicks[i] + 120, [&] { session.Press(); });
  session.Stop();
  EXPECT_FALSE(session.IsRunning());
  EXPECT_EQ(session.PressesMs().size(), 5u);
  EXPECT_FALSE(session.Measurement());
  // Presses after the stop are none.
  session.Press();
  EXPECT_EQ(session.PressesMs().size(), 5u);
}

}  // namespace
