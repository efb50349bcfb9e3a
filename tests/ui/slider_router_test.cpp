/*
 * Checks how input on a slider turns into previews and seeks on the playback controller: scroll
 * codes, drags, clicks, keys and the wheel. The rig joins a real QSlider, router and controller to
 * a fake device and a fake host that log what reaches them. A seek shows up as a "Play" string in
 * the device's log and a preview as an entry in the host's, while IsDragging() stays true from a
 * preview until the seek that ends it. Logs are mostly compared whole, so an extra or repeated
 * call fails a test as surely as a lacking one.
 */
#include "ui/slider_router.h"

#include "audio/playback_controller.h"
#include "tests/audio/event_loop_wait.h"
#include "tests/audio/fake_media_device.h"
#include "tests/audio/fake_playback_host.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;
using Shown = CFakePlaybackHost::Shown;

// A playing 10-second medium under a slider at 25 %.
struct SliderRig {
  // The order of these members matters: each is built from ones above it, and destruction runs the
  // other way, so the router goes before the slider and controller it refers to.
  CFakeMediaDevice device;
  CPlaybackController controller{device};
  CFakePlaybackHost host{controller};
  QSlider slider{Qt::Horizontal};
  CSliderRouter router{slider, controller};

  SliderRig() {
    slider.setRange(0, 100);
    slider.setPageStep(10);
    slider.setValue(25);
    slider.resize(200, 30);
    controller.SetMediaPath(QStringLiteral("/music/song.wav"));
    controller.OnPlayPlay();
    // Starting playback leaves its own entries, so both logs are emptied last; a test then sees
    // only what it causes itself.
    device.vecCalls.clear();
    host.Clear();
  }

  // One percent of 10000 ms is 100 ms, so 25 gives "Play 2500 10000".
  std::string PlayAt(int percent) const {
    return "Play " + std::to_string(percent * 100) + " 10000";
  }
  // Exactly one preview, by the same arithmetic: 45 gives a position of 4500 out of 10000.
  std::vector<Shown> PreviewAt(int percent) const {
    return {{static_cast<std::uint32_t>(percent * 100), 10000, false}};
  }
};

TEST(SliderRouter, ScrollCodesPreviewSeekOrDoNothing) {
  enum class Does { Preview, Seek, Nothing };
  const std::vector<std::pair<int, Does>> rows = {
      {CSliderRouter::TB_LINEUP, Does::Preview},
      {CSliderRouter::TB_LINEDOWN, Does::Preview},
      {CSliderRouter::TB_PAGEUP, Does::Preview},
      {CSliderRouter::TB_PAGEDOWN, Does::Preview},
      {CSliderRouter::TB_THUMBPOSITION, Does::Nothing},
      {CSliderRouter::TB_THUMBTRACK, Does::Preview},
      {CSliderRouter::TB_TOP, Does::Preview},
      {CSliderRouter::TB_BOTTOM, Does::Preview},
      {CSliderRouter::TB_ENDTRACK, Does::Seek},
      {9, Does::Nothing},
      {-1, Does::Nothing},
  };
  for (const auto& [code, does] : rows) {
    SCOPED_TRACE("code " + std::to_string(code));
    // A preview leaves the controller dragging, so each code gets a fresh rig. The slider never
    // moves here, which is why every expected position is that of 25 %.
    SliderRig rig;
    rig.router.OnHScroll(code);
    EXPECT_EQ(rig.device.vecCalls, does == Does::Seek ? Calls{rig.PlayAt(25)} : Calls{});
    EXPECT_EQ(rig.host.vecShown, does == Does::Preview ? rig.PreviewAt(25) : std::vector<Shown>{});
    EXPECT_EQ(rig.controller.IsDragging(), does == Does::Preview);
    EXPECT_EQ(rig.controller.GetPlayState(), CPlaybackController::Playing);
  }
}

TEST(SliderRouter, ADragPreviewsEachMoveAndSeeksTwiceAtTheEnd) {
  SliderRig rig;
  rig.slider.setSliderDown(true);
  rig.slider.setSliderPosition(40);
  rig.slider.setSliderPosition(45);
  EXPECT_TRUE(rig.device.vecCalls.empty());
  EXPECT_TRUE(rig.controller.IsDragging());
  // Letting go adds two seeks to the last position, 4500 ms, but no third preview.
  rig.slider.setSliderDown(false);
  EXPECT_EQ(rig.host.vecShown, (std::vector<Shown>{{4000, 10000, false}, {4500, 10000, false}}));
  EXPECT_EQ(rig.device.vecCalls, (Calls{rig.PlayAt(45), rig.PlayAt(45)}));
  EXPECT_FALSE(rig.controller.IsDragging());
}

TEST(SliderRouter, AClickOnTheSliderEndsWithTwoSeeksWhereTheSliderStands) {
  SliderRig rig;
  // The thumb starts at the left end, so a click at x = 190 of 200 lands well away from it.
  rig.slider.setValue(0);
  rig.slider.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.slider));
  rig.device.vecCalls.clear();
  // Far from the thumb: the style pages there or jumps there; either way it ends in a seek.
  QTest::mouseClick(&rig.slider, Qt::LeftButton, Qt::NoModifier, QPoint(190, 15));
  // Where the click leaves the thumb depends on the style, so the expected seeks are worked out
  // from the position it actually reached.
  const int percent = rig.slider.sliderPosition();
  EXPECT_GT(percent, 0);
  EXPECT_EQ(rig.device.vecCalls, (Calls{rig.PlayAt(percent), rig.PlayAt(percent)}));
  EXPECT_FALSE(rig.controller.IsDragging());
}

TEST(SliderRouter, KeysPreviewWhenPressedAndSeekWhenReleased) {
  for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp,
                            Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End}) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    // Starting at 25 leaves room on both sides, so every key, Home and End included, has somewhere
    // to move.
    SliderRig rig;
    QTest::keyPress(&rig.slider, key);
    const int percent = rig.slider.sliderPosition();
    EXPECT_NE(percent, 25);
    EXPECT_EQ(rig.host.vecShown, rig.PreviewAt(percent));
    EXPECT_TRUE(rig.device.vecCalls.empty());
    QTest::keyRelease(&rig.slider, key);
    EXPECT_EQ(rig.device.vecCalls, Calls{rig.PlayAt(percent)});
    EXPECT_FALSE(rig.controller.IsDragging());
  }
}

TEST(SliderRouter, AHeldKeyPreviewsEveryRepeatAndSeeksOnceWhenLetGo) {
  SliderRig rig;
  QTest::keyPress(&rig.slider, Qt::Key_Right);
  for (int i = 0; i < 3; ++i) {
    // The last argument marks the event as auto-repeat. Such a release comes between repeats while
    // the key is still down, so it must not seek.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(&rig.slider, &release);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(&rig.slider, &press);
  }
  EXPECT_TRUE(rig.device.vecCalls.empty());
  EXPECT_EQ(rig.host.vecShown.size(), 4u);
  QTest::keyRelease(&rig.slider, Qt::Key_Right);
  // The first press and three repeats move one step each: 25 + 4 = 29, sought once at 2900 ms.
  EXPECT_EQ(rig.device.vecCalls, Calls{rig.PlayAt(29)});
}

TEST(SliderRouter, OtherKeysAndADisabledSliderSeekNothing) {
  SliderRig rig;
  QTest::keyClick(&rig.slider, Qt::Key_A);
  rig.slider.setEnabled(false);
  // The same release would seek on an enabled slider.
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
  QCoreApplication::sendEvent(&rig.slider, &release);
  EXPECT_TRUE(rig.device.vecCalls.empty());
}

TEST(SliderRouter, TheWheelPreviewsAndThenSeeks) {
  SliderRig rig;
  // An angle delta of -120 is one notch of an ordinary wheel, turned towards the user.
  QWheelEvent wheel(QPointF(100, 15), QPointF(100, 15), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&rig.slider, &wheel);
  const int percent = rig.slider.sliderPosition();
  ASSERT_NE(percent, 25) << "the slider did not take the wheel";
  EXPECT_EQ(rig.host.vecShown, rig.PreviewAt(percent));
  // A wheel has no release to end the move, so the seek may come later, from the event loop; the
  // preview is checked before waiting.
  EXPECT_TRUE(RunEventLoopUntil([&rig] { return !rig.device.vecCalls.empty(); }, 2000));
  EXPECT_EQ(rig.device.vecCalls, Calls{rig.PlayAt(percent)});
  EXPECT_FALSE(rig.controller.IsDragging());
}

TEST(SliderRouter, WithoutAnActiveViewNothingIsCalled) {
  CFakeMediaDevice device;
  CPlaybackController controller{device};
  CFakePlaybackHost host{controller};
  controller.SetMediaPath(QStringLiteral("/music/song.wav"));
  controller.OnPlayPlay();
  device.vecCalls.clear();
  QSlider slider(Qt::Horizontal);
  slider.setRange(0, 100);
  // The router asks this function for its controller and gets null, so all three calls below must
  // return without using one.
  CSliderRouter router(slider, [] { return static_cast<CPlaybackController*>(nullptr); });
  router.OnHScroll(CSliderRouter::TB_THUMBTRACK);
  router.OnHScroll(CSliderRouter::TB_ENDTRACK);
  router.OnSliderReleasedCapture();
  EXPECT_TRUE(device.vecCalls.empty());
  EXPECT_TRUE(host.vecShown.empty());
  EXPECT_EQ(controller.GetPlayState(), CPlaybackController::Playing);
}

// What the window does before it closes.
TEST(SliderRouter, StopIfActiveStopsOnlyAnActiveMedium) {
  for (const bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused" : "playing");
    SliderRig rig;
    if (paused) {
      rig.controller.OnPlayPause();
      // Drops whatever pausing logged, so that "Close" can be compared alone.
      rig.device.vecCalls.clear();
    }
    rig.controller.StopIfActive();
    EXPECT_EQ(rig.controller.GetPlayState(), CPlaybackController::Stopped);
    EXPECT_EQ(rig.device.vecCalls, Calls{"Close"});
    rig.device.vecCalls.clear();
    // Already stopped: a second call must not reach the device again.
    rig.controller.StopIfActive();
    EXPECT_TRUE(rig.device.vecCalls.empty());
  }
}

}  // namespace
