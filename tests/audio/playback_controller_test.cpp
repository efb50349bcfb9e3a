/*
 * Drives the playback controller against a scripted device and a fake window, and checks the
 * device calls, the state and what the window was shown. Tables cover the state machine: a new Rig
 * is brought into a state, one event is applied and the recorded traces are compared in full, so
 * an extra device call fails as surely as a missing one. Later tests cover what one event cannot
 * show, such as drags, polls driven by the event loop, commands given during an error box, and
 * media that are slow to open. Polls are mostly made by hand, which keeps positions exact.
 */
#include "audio/playback_controller.h"

#include "tests/audio/event_loop_wait.h"
#include "tests/audio/fake_media_device.h"
#include "tests/audio/fake_playback_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using State = CPlaybackController::PlayState;
using Shown = CFakePlaybackHost::Shown;
using Calls = std::vector<std::string>;

constexpr char kPath[] = "/music/song.mp3";
// The text the device records for an open of kPath, used wherever a trace has to contain that
// call.
const std::string kOpen = std::string("Open ") + kPath;
const QString kUnknown = QString::fromUtf8("出现未知错误！");

const char* StateName(State state) {
  switch (state) {
    case CPlaybackController::Stopped:
      return "Stopped";
    case CPlaybackController::Playing:
      return "Playing";
    case CPlaybackController::Paused:
      return "Paused";
  }
  return "?";
}

// One controller with a scripted device and a fake window.
struct Rig {
  // The order of these members matters: the controller is built on the device and the host on the
  // controller, and destruction runs the other way round.
  CFakeMediaDevice device;
  CPlaybackController controller{device};
  CFakePlaybackHost host{controller};

  Rig() { controller.SetMediaPath(QString::fromUtf8(kPath)); }

  // Passes the controller's own timer ID, because a tick with another ID is ignored. While stopped
  // the ID is 0, so this also tests a tick with no timer running.
  void Poll() { controller.OnTimer(controller.GetTimerID()); }

  // Playing: last poll read 2000, the device has moved on to 2600 since.
  // Paused: paused at 2600. Then forgets how it got there.
  void Enter(State state) {
    // The device moves on after the poll, so the controller's 2000 and the device's 2600 differ. A
    // test can then tell which of them an action started from. Pausing reads the device again,
    // which is why a paused rig stands at 2600.
    if (state != CPlaybackController::Stopped) {
      controller.OnPlayPlay();
      device.nPosition = 2000;
      Poll();
      device.nPosition = 2600;
    }
    if (state == CPlaybackController::Paused) {
      controller.OnPlayPause();
    }
    // A failed ASSERT leaves only this function, so the calling test would go on with traces that
    // have not been cleared.
    ASSERT_EQ(controller.GetPlayState(), state);
    device.vecCalls.clear();
    host.Clear();
  }
};

enum class Event { Play, Pause, Stop, Forward, Back, Poll, Preview50, Seek50, Close };

// Turns a table entry into the controller call it stands for, so that the rows can stay plain
// data.
void Apply(Rig& rig, Event event) {
  CPlaybackController& c = rig.controller;
  switch (event) {
    case Event::Play:
      c.OnPlayPlay();
      break;
    case Event::Pause:
      c.OnPlayPause();
      break;
    case Event::Stop:
      c.OnPlayStop();
      break;
    case Event::Forward:
      c.OnPlayForward();
      break;
    case Event::Back:
      c.OnPlayBack();
      break;
    case Event::Poll:
      rig.Poll();
      break;
    case Event::Preview50:
      c.PreviewPercent(50);
      break;
    case Event::Seek50:
      c.SeekToPercent(50);
      break;
    case Event::Close:
      c.StopIfActive();
      break;
  }
}

// `calls` and `shown` are the complete traces of the one event, in order. `position` is what the
// controller reports afterwards, which need not be what the device would answer.
struct TransitionRow {
  const char* name;
  State from;
  Event event;
  State to;
  Calls calls;
  std::uint32_t position;
  bool dragging;
  std::vector<Shown> shown;
};

constexpr State S = CPlaybackController::Stopped;
constexpr State P = CPlaybackController::Playing;
constexpr State Z = CPlaybackController::Paused;

TEST(PlaybackControllerStates, EveryEventInEveryState) {
  // A skip is 5000 ms and is held inside the medium: from 2000, forward gives 7000 and back gives
  // 0. Half of the 10000 ms length is 5000, but half of nothing is 0, since no length is known
  // while stopped. A paused preview moves the reported position to 5000, while a paused seek sends
  // nothing to the device and leaves 2600.
  const std::vector<TransitionRow> rows = {
      {"Stopped Play", S, Event::Play, P, {kOpen, "Length", "Play 0 10000"}, 0, false, {}},
      {"Stopped Pause", S, Event::Pause, S, {}, 0, false, {}},
      {"Stopped Stop", S, Event::Stop, S, {}, 0, false, {}},
      {"Stopped Forward", S, Event::Forward, S, {}, 0, false, {}},
      {"Stopped Back", S, Event::Back, S, {}, 0, false, {}},
      {"Stopped Poll", S, Event::Poll, S, {}, 0, false, {}},
      {"Stopped Preview", S, Event::Preview50, S, {}, 0, true, {{0, 0, false}}},
      {"Stopped Seek", S, Event::Seek50, S, {}, 0, false, {}},
      {"Stopped Close", S, Event::Close, S, {}, 0, false, {}},

      {"Playing Play", P, Event::Play, P, {}, 2000, false, {}},
      {"Playing Pause", P, Event::Pause, Z, {"Pause", "Position"}, 2600, false, {}},
      {"Playing Stop", P, Event::Stop, S, {"Close"}, 2000, false, {}},
      // From the last polled 2000, not the device's 2600.
      {"Playing Forward", P, Event::Forward, P, {"Play 7000 10000"}, 7000, false, {}},
      {"Playing Back", P, Event::Back, P, {"Play 0 10000"}, 0, false, {}},
      {"Playing Poll", P, Event::Poll, P, {"Position"}, 2600, false, {{2600, 10000, true}}},
      {"Playing Preview", P, Event::Preview50, P, {}, 5000, true, {{5000, 10000, false}}},
      {"Playing Seek", P, Event::Seek50, P, {"Play 5000 10000"}, 5000, false, {}},
      {"Playing Close", P, Event::Close, S, {"Close"}, 2000, false, {}},

      {"Paused Play", Z, Event::Play, P, {"Resume"}, 2600, false, {}},
      {"Paused Pause", Z, Event::Pause, Z, {}, 2600, false, {}},
      {"Paused Stop", Z, Event::Stop, S, {"Close"}, 2600, false, {}},
      // Paused, the skip moves the position and shows it, and playback stays paused.
      {"Paused Forward",
       Z,
       Event::Forward,
       Z,
       {"Seek 7600 10000"},
       7600,
       false,
       {{7600, 10000, true}}},
      {"Paused Back", Z, Event::Back, Z, {"Seek 0 10000"}, 0, false, {{0, 10000, true}}},
      {"Paused Poll", Z, Event::Poll, Z, {}, 2600, false, {}},
      {"Paused Preview", Z, Event::Preview50, Z, {}, 5000, true, {{5000, 10000, false}}},
      {"Paused Seek", Z, Event::Seek50, Z, {}, 2600, false, {}},
      {"Paused Close", Z, Event::Close, S, {"Close"}, 2600, false, {}},
  };
  for (const TransitionRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row gets its own rig, so no position, open device or drag carries over from the row
    // before.
    Rig rig;
    rig.Enter(row.from);
    Apply(rig, row.event);
    const CPlaybackController& c = rig.controller;
    // Compares names instead of numbers so that a failure says which state was reached.
    EXPECT_STREQ(StateName(c.GetPlayState()), StateName(row.to));
    EXPECT_EQ(rig.device.vecCalls, row.calls);
    EXPECT_EQ(c.GetPosition(), row.position);
    EXPECT_EQ(c.IsDragging(), row.dragging);
    EXPECT_EQ(rig.host.vecShown, row.shown);
    EXPECT_TRUE(rig.host.listErrors.isEmpty());
    // What holds in every state.
    EXPECT_EQ(rig.host.bSliderEnabled, row.to == P);
    // The timer keeps running while paused, although a paused poll asks the device nothing.
    EXPECT_EQ(c.GetTimerID() != 0, row.to != S);
    EXPECT_EQ(c.IsDeviceOpen(), row.to != S);
    EXPECT_EQ(c.GetLength(), row.to == S ? 0u : 10000u);
  }
}

struct FailureRow {
  const char* name;
  State from;
  Event event;
  // A pointer to member lets a row name the request that fails without owning a device; it is
  // applied to the rig's own device further down.
  std::optional<std::string> CFakeMediaDevice::*request;  // the request that fails
  const char* words;                                      // the device's words for it
  State to;
  Calls calls;
  QString shown;
  bool deviceOpen;
};

TEST(PlaybackControllerStates, FailedRequestsShowTheDeviceTextAndLandInTheRightState) {
  const QString notFound = QStringLiteral("Resource not found.");
  constexpr auto open = &CFakeMediaDevice::openFailure;
  constexpr auto play = &CFakeMediaDevice::playFailure;
  constexpr auto resume = &CFakeMediaDevice::resumeFailure;
  constexpr auto seek = &CFakeMediaDevice::seekFailure;
  constexpr const char* found = "Resource not found.";
  constexpr const char* none = "";
  // Where a failure leads depends on the request. A failed open leaves nothing open, and a first
  // play that fails leaves the device open but the state Stopped. A failed resume stays paused. A
  // skip or seek that fails closes the device and stops, whether it began from Playing or from
  // Paused. A failure without text must show the general message.
  const std::vector<FailureRow> rows = {
      {"open fails", S, Event::Play, open, found, S, {kOpen}, notFound, false},
      {"open fails without text", S, Event::Play, open, none, S, {kOpen}, kUnknown, false},
      {"play fails after the open",
       S,
       Event::Play,
       play,
       found,
       S,
       {kOpen, "Length", "Play 0 10000"},
       notFound,
       true},
      {"resume fails", Z, Event::Play, resume, found, Z, {"Resume"}, notFound, true},
      {"forward fails",
       P,
       Event::Forward,
       play,
       found,
       S,
       {"Play 7000 10000", "Close"},
       notFound,
       false},
      {"back fails", P, Event::Back, play, found, S, {"Play 0 10000", "Close"}, notFound, false},
      {"forward while paused fails",
       Z,
       Event::Forward,
       seek,
       found,
       S,
       {"Seek 7600 10000", "Close"},
       notFound,
       false},
      {"seek fails",
       P,
       Event::Seek50,
       play,
       none,
       S,
       {"Play 5000 10000", "Close"},
       kUnknown,
       false},
  };
  for (const FailureRow& row : rows) {
    SCOPED_TRACE(row.name);
    Rig rig;
    rig.Enter(row.from);
    // Set after Enter, which itself opens and plays; set any earlier, the failure would strike
    // before the event under test.
    rig.device.*row.request = std::string(row.words);
    Apply(rig, row.event);
    const CPlaybackController& c = rig.controller;
    EXPECT_STREQ(StateName(c.GetPlayState()), StateName(row.to));
    EXPECT_EQ(rig.device.vecCalls, row.calls);
    // Comparing the whole list also proves that the failure was reported once and not again on
    // closing.
    EXPECT_EQ(rig.host.listErrors, QStringList{row.shown});
    EXPECT_EQ(c.IsDeviceOpen(), row.deviceOpen);
    EXPECT_EQ(rig.host.bSliderEnabled, false);
    EXPECT_EQ(c.GetTimerID() != 0, row.to != S);
    // Enter has cleared the count of its own start, so this covers the event alone: a start that
    // fails must not set off a pass.
    EXPECT_EQ(rig.host.nPassStarts, 0);
  }
}

TEST(PlaybackController, PlayWithoutAMediaPathDoesNothing) {
  Rig rig;
  // An empty path takes back the one the Rig set when it was built.
  rig.controller.SetMediaPath(QString());
  rig.controller.OnPlayPlay();
  EXPECT_EQ(rig.controller.GetPlayState(), CPlaybackController::Stopped);
  EXPECT_TRUE(rig.device.vecCalls.empty());
  EXPECT_TRUE(rig.host.listErrors.isEmpty());
  EXPECT_TRUE(rig.host.vecShown.empty());
  EXPECT_EQ(rig.host.nPassStarts, 0);
}

TEST(PlaybackController, OnlyAStartFromStoppedStartsATaggingPass) {
  Rig rig;
  rig.controller.OnPlayPlay();
  EXPECT_EQ(rig.host.nPassStarts, 1);
  // Three more commands follow the first start: play while playing, pause, and play as a resume.
  // None of them begins from Stopped, so the count stays at one.
  rig.controller.OnPlayPlay();
  rig.controller.OnPlayPause();
  rig.controller.OnPlayPlay();
  EXPECT_EQ(rig.controller.GetPlayState(), CPlaybackController::Playing);
  EXPECT_EQ(rig.host.nPassStarts, 1);
}

// The clock learns a file's length from the open that plays it, or, before any play, from the
// length the window was told; a failed open announces none.
TEST(PlaybackController, LengthIsAnnouncedByEachOpenAndByShowLength) {
  Rig rig;
  rig.controller.ShowLength(4321);
  EXPECT_EQ(rig.host.vecLengths, (std::vector<std::uint32_t>{4321}));
  // The length is shown with position 0 although no device has been opened.
  EXPECT_EQ(rig.host.vecShown, (std::vector<Shown>{{0, 4321, true}}));
  rig.host.Clear();
  rig.device.openFailure = "not there";
  rig.controller.OnPlayPlay();
  EXPECT_TRUE(rig.host.vecLengths.empty());
  rig.device.openFailure.reset();
  rig.controller.OnPlayPlay();
  rig.controller.OnPlayStop();
  // OnPlayFrom on a stopped controller opens the medium as OnPlayPlay does, so two opens announce
  // the length twice. The failed one before them added nothing.
  rig.controller.OnPlayFrom(500);
  EXPECT_EQ(rig.host.vecLengths,
            (std::vector<std::uint32_t>{rig.device.nLength, rig.device.nLength}));
}

TEST(PlaybackController, OpenRetriesAfterAFailedOpen) {
  Rig rig;
  rig.device.openFailure = "not there";
  rig.controller.OnPlayPlay();
  ASSERT_EQ(rig.controller.GetPlayState(), CPlaybackController::Stopped);
  rig.device.openFailure.reset();
  rig.controller.OnPlayPlay();
  EXPECT_EQ(rig.controller.GetPlayState(), CPlaybackController::Playing);
  EXPECT_EQ(rig.device.vecCalls.front(), kOpen);
  // Two opens in the trace show that the controller asked the device again instead of remembering
  // the failure.
  EXPECT_EQ(std::count(rig.device.vecCalls.begin(), rig.device.vecCalls.end(), kOpen), 2);
}

TEST(PlaybackController, ADeviceLeftOpenByAFailedPlayIsClosedByStopOrByTheNextPlay) {
  for (const bool stopFirst : {true, false}) {
    SCOPED_TRACE(stopFirst ? "Stop" : "Play again");
    Rig rig;
    rig.device.playFailure = "no sound";
    rig.controller.OnPlayPlay();
    ASSERT_TRUE(rig.controller.IsDeviceOpen());
    // The length was read before the play failed, and it stays known for as long as the device is
    // open, even though the state is Stopped.
    EXPECT_EQ(rig.controller.GetLength(), 10000u);
    rig.device.vecCalls.clear();
    rig.device.playFailure.reset();
    if (stopFirst) {
      rig.controller.OnPlayStop();
      EXPECT_EQ(rig.device.vecCalls, Calls{"Close"});
      EXPECT_FALSE(rig.controller.IsDeviceOpen());
    } else {
      rig.controller.OnPlayPlay();
      // The next play does not reuse the open device: it closes it first and reads the length
      // again.
      EXPECT_EQ(rig.device.vecCalls, (Calls{"Close", kOpen, "Length", "Play 0 10000"}));
      EXPECT_EQ(rig.controller.GetPlayState(), CPlaybackController::Playing);
    }
  }
}

TEST(PlaybackController, OpenAndPlayWhilePlayingStopsFirst) {
  Rig rig;
  rig.Enter(CPlaybackController::Playing);
  // The old medium has to be closed before the new one is opened, as the order of calls below
  // requires.
  EXPECT_TRUE(rig.controller.OpenAndPlay(QStringLiteral("/music/other.wav")));
  EXPECT_EQ(rig.device.vecCalls,
            (Calls{"Close", "Open /music/other.wav", "Length", "Play 0 10000"}));
  EXPECT_EQ(rig.controller.GetPlayState(), CPlaybackController::Playing);
}

TEST(PlaybackController, EveryPollShowsThePositionAndTheExactLengthEndsPlayback) {
  Rig rig;
  std::vector<int> states;
  QObject::connect(&rig.controller, &CPlaybackController::stateChanged,
                   [&states](int state) { states.push_back(state); });
  rig.controller.OnPlayPlay();
  // 9999 comes twice to show that an unchanged position is still passed to the window.
  for (const std::uint32_t position : {0u, 40u, 9999u, 9999u}) {
    rig.device.nPosition = position;
    rig.Poll();
  }
  EXPECT_EQ(rig.controller.GetPlayState(), CPlaybackController::Playing)
      << "a position short of the length keeps playing";
  rig.device.nPosition = 10000;
  rig.Poll();
  // The final 10000 is shown before playback ends, so the display comes to rest on the full
  // length.
  EXPECT_EQ(rig.host.vecShown, (std::vector<Shown>{{0, 10000, true},
                                                   {40, 10000, true},
                                                   {9999, 10000, true},
                                                   {9999, 10000, true},
                                                   {10000, 10000, true}}));
  EXPECT_EQ(rig.controller.GetPlayState(), CPlaybackController::Stopped);
  EXPECT_EQ(rig.device.vecCalls.back(), "Close");
  EXPECT_EQ(rig.controller.GetTimerID(), 0);
  EXPECT_FALSE(rig.host.bSliderEnabled);
  EXPECT_EQ(rig.controller.GetPosition(), 10000u) << "the last position stays on show";
  EXPECT_EQ(rig.controller.GetLength(), 0u);
  // The polls in between announce nothing: the signal marks changes of state and not ticks.
  EXPECT_EQ(states, (std::vector<int>{CPlaybackController::Playing, CPlaybackController::Stopped}));
}

TEST(PlaybackController, PollLeavesTheDisplayToTheSliderWhileDraggingAndToOtherTimers) {
  Rig rig;
  rig.Enter(CPlaybackController::Playing);
  // Any ID other than the controller's own must be ignored, even while it is playing.
  rig.controller.OnTimer(rig.controller.GetTimerID() + 1);
  rig.controller.PreviewPercent(30);
  // During a drag the poll does not even ask the device for its position, so it cannot pull the
  // slider out of the user's hand.
  rig.Poll();
  EXPECT_TRUE(rig.device.vecCalls.empty());
  EXPECT_EQ(rig.host.vecShown, (std::vector<Shown>{{3000, 10000, false}}));
  // The seek ends the drag; the next poll reads the device and shows positions again.
  rig.controller.SeekToPercent(30);
  rig.device.nPosition = 3010;
  rig.Poll();
  EXPECT_EQ(rig.device.vecCalls, (Calls{"Play 3000 10000", "Position"}));
  EXPECT_EQ(rig.host.vecShown.back(), (Shown{3010, 10000, true}));
}

TEST(PlaybackController, SkipsCountFromTheLastKnownPositionAndStayInsideTheMedium) {
  struct Row {
    const char* name;
    std::uint32_t length;
    std::uint32_t polled;
    std::vector<Event> presses;
    Calls calls;
  };
  // A skip sets the known position at once, so a second press counts from it without a poll in
  // between: 2000, 7000, 12000. Forward from 8000 would reach 13000 and is held at 10000. Back
  // from 4999 has to become 0, as an unsigned subtraction would wrap round to a huge position.
  const std::vector<Row> rows = {
      {"two forwards within one poll",
       60000,
       2000,
       {Event::Forward, Event::Forward},
       {"Play 7000 60000", "Play 12000 60000"}},
      {"forward then back",
       60000,
       2000,
       {Event::Forward, Event::Back},
       {"Play 7000 60000", "Play 2000 60000"}},
      {"forward near the end", 10000, 8000, {Event::Forward}, {"Play 10000 10000"}},
      {"back near the start", 10000, 4999, {Event::Back}, {"Play 0 10000"}},
      {"back from exactly 5 s", 10000, 5000, {Event::Back}, {"Play 0 10000"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Rig rig;
    rig.device.nLength = row.length;
    rig.controller.OnPlayPlay();
    rig.device.nPosition = row.polled;
    rig.Poll();
    rig.device.vecCalls.clear();
    for (const Event press : row.presses) {
      Apply(rig, press);
    }
    EXPECT_EQ(rig.device.vecCalls, row.calls);
    // Even the skip to the very end keeps playing; it takes a poll that reads the end to stop.
    EXPECT_EQ(rig.controller.GetPlayState(), CPlaybackController::Playing);
  }
}

TEST(PlaybackController, PercentagesOfTheLengthTruncate) {
  struct Row {
    std::uint32_t length;
    unsigned int percent;
    std::uint32_t target;
  };
  // The product is divided last and rounded down: 10001 * 33 is 330033, which gives 3300, and 3 *
  // 50 / 100 gives 1. For the last row the product is 4,950,000,000, above the 32-bit limit of
  // 4,294,967,295.
  const std::vector<Row> rows = {
      {10001, 33, 3300},
      {10000, 100, 10000},
      {10000, 0, 0},
      {3, 50, 1},
      // 99 % of 50,000,000 ms overflows 32 bits on the way; the target must not.
      {50000000, 99, 49500000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.percent) + "% of " + std::to_string(row.length));
    Rig rig;
    rig.device.nLength = row.length;
    // In the row of length 3, Enter's poll reads 2000, beyond the end, and its check still demands
    // Playing. Ending playback on any position past the length would therefore fail here.
    rig.Enter(CPlaybackController::Playing);
    rig.controller.PreviewPercent(row.percent);
    EXPECT_EQ(rig.host.vecShown, (std::vector<Shown>{{row.target, row.length, false}}));
    // Letting go of the slider must play from the very position the preview showed, so both are
    // checked against one target.
    rig.controller.SeekToPercent(row.percent);
    EXPECT_EQ(rig.device.vecCalls,
              Calls{"Play " + std::to_string(row.target) + " " + std::to_string(row.length)});
    EXPECT_EQ(rig.controller.GetPosition(), row.target);
  }
}

TEST(PlaybackController, StopKeepsThePositionAndTheNextPlayReadsTheLengthAnew) {
  Rig rig;
  rig.Enter(CPlaybackController::Playing);
  rig.controller.OnPlayStop();
  // The position stays at the last polled 2000: stopping does not ask the device, which stands at
  // 2600.
  EXPECT_EQ(rig.controller.GetPosition(), 2000u);
  EXPECT_EQ(rig.controller.GetLength(), 0u);
  EXPECT_TRUE(rig.host.vecShown.empty()) << "the display keeps the last position";
  rig.controller.OnPlayStop();
  EXPECT_EQ(rig.device.vecCalls, Calls{"Close"}) << "a second stop asks nothing of the device";
  // A changed length shows that the next play asks the device again and does not fall back on an
  // earlier answer.
  rig.device.nLength = 20000;
  rig.controller.OnPlayPlay();
  EXPECT_EQ(rig.controller.GetLength(), 20000u);
  EXPECT_EQ(rig.device.vecCalls.back(), "Play 0 20000");
}

TEST(PlaybackController, EveryStateChangeIsAnnounced) {
  // The window's Play, Pause and Stop marks listen to nothing else.
  for (const State state : {P, Z}) {
    SCOPED_TRACE(StateName(state));
    Rig rig;
    std::vector<int> announced;
    // Connected before Enter, so the changes made on the way into the state are recorded as well
    // as the final stop.
    QObject::connect(&rig.controller, &CPlaybackController::stateChanged,
                     [&announced](int nState) { announced.push_back(nState); });
    rig.Enter(state);
    rig.controller.OnPlayStop();
    std::vector<int> expected = {P};
    if (state == Z) expected.push_back(Z);
    expected.push_back(S);
    EXPECT_EQ(announced, expected);
    EXPECT_EQ(rig.controller.GetPlayState(), S);
  }
}

TEST(PlaybackController, TheSilentSinkNoteShowsOnlyWhilePlayingSilently) {
  const QString note = QString::fromUtf8("没有可用的声音输出，正在无声播放。");
  struct Step {
    const char* name;
    Event event;
    bool silentSink;  // what the device reports from this step on
    QStringList notes;
  };
  // The notes the window has been given, in order; an empty one takes the note away.
  const std::vector<Step> steps = {
      {"play", Event::Play, true, {note}},
      {"pause", Event::Pause, true, {note, ""}},
      {"resume", Event::Play, true, {note, "", note}},
      {"end of medium", Event::Poll, true, {note, "", note, ""}},
      {"play into a sink that is heard", Event::Play, false, {note, "", note, ""}},
      {"stop", Event::Stop, false, {note, "", note, ""}},
  };
  Rig rig;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    rig.device.bSilentSink = step.silentSink;
    if (step.event == Event::Poll) {
      // Puts the device at its end, so that the poll of this step finishes the medium instead of
      // showing one more position.
      rig.device.nPosition = rig.device.nLength;
    }
    Apply(rig, step.event);
    EXPECT_EQ(rig.host.listStatus, step.notes);
  }
}

TEST(PlaybackController, ATickDuringTheErrorBoxMayStopPlaybackFirst) {
  Rig rig;
  rig.Enter(CPlaybackController::Playing);
  rig.device.playFailure = "lost the clock";
  // The box is modal; the poll keeps running and reaches the end before the user clicks OK.
  rig.host.onReportError = [&rig] {
    rig.device.nPosition = 10000;
    rig.Poll();
  };
  rig.controller.OnPlayForward();
  EXPECT_EQ(rig.controller.GetPlayState(), CPlaybackController::Stopped);
  // A single Close: once the report returns, the controller has to notice that playback has
  // already stopped and must not close a second time.
  EXPECT_EQ(rig.device.vecCalls, (Calls{"Play 7000 10000", "Position", "Close"}));
  EXPECT_EQ(rig.controller.GetTimerID(), 0);
  EXPECT_FALSE(rig.host.bSliderEnabled);
}

TEST(PlaybackController, TheTimerPollsOnItsOwnWhileTheEventLoopRuns) {
  Rig rig;
  rig.controller.OnPlayPlay();
  // Nothing calls Poll in this test, so the three positions can only come from the controller's
  // own timer.
  EXPECT_TRUE(RunEventLoopUntil([&rig] { return rig.host.vecShown.size() >= 3; }, 5000));
  rig.device.nPosition = 10000;
  EXPECT_TRUE(RunEventLoopUntil(
      [&rig] { return rig.controller.GetPlayState() == CPlaybackController::Stopped; }, 5000));
  // Nothing is left running once stopped.
  const std::size_t shown = rig.host.vecShown.size();
  // The condition is never met, so the loop runs for its full time and a leftover timer would have
  // the chance to show something.
  RunEventLoopUntil([] { return false; }, 100);
  EXPECT_EQ(rig.host.vecShown.size(), shown);
}

TEST(PlaybackController, APacedPollAsksWhenToComeNextAfterEveryPollWhilePlayingOrPaused) {
  Rig rig;
  int asked = 0;
  int delayMs = 300;
  // The pacer returns how long to wait until the next poll. It captures by reference, so the test
  // can change the delay while polling goes on.
  rig.controller.SetPollPacer([&] {
    ++asked;
    return delayMs;
  });
  rig.controller.OnPlayPlay();
  // Asked once by the start itself, before any poll has taken place; this is the extra one in the
  // count further down.
  EXPECT_EQ(asked, 1);
  // Not before the pacer's time.
  RunEventLoopUntil([] { return false; }, 100);
  EXPECT_TRUE(rig.host.vecShown.empty());
  EXPECT_TRUE(RunEventLoopUntil([&rig] { return rig.host.vecShown.size() >= 1; }, 5000));
  // The shorter delay counts from the next time the pacer is asked; a poll already waiting keeps
  // its old delay.
  delayMs = 5;
  EXPECT_TRUE(RunEventLoopUntil([&rig] { return rig.host.vecShown.size() >= 4; }, 5000));
  // Each poll arms the next one right away.
  EXPECT_EQ(asked, static_cast<int>(rig.host.vecShown.size()) + 1);
  // A pause shows nothing, and the poll goes on.
  rig.controller.OnPlayPause();
  const std::size_t shown = rig.host.vecShown.size();
  // Read after the pause has begun, so the three further questions awaited below must come from
  // polls made while paused.
  const int askedBeforePause = asked;
  EXPECT_TRUE(RunEventLoopUntil([&] { return asked >= askedBeforePause + 3; }, 5000));
  EXPECT_EQ(rig.host.vecShown.size(), shown);
  rig.controller.OnPlayPlay();
  EXPECT_TRUE(RunEventLoopUntil([&] { return rig.host.vecShown.size() > shown; }, 5000));
  // The end of the medium stops the poll: no pacer is asked again.
  rig.device.nPosition = 10000;
  EXPECT_TRUE(RunEventLoopUntil(
      [&rig] { return rig.controller.GetPlayState() == CPlaybackController::Stopped; }, 5000));
  const int askedAtStop = asked;
  RunEventLoopUntil([] { return false; }, 50);
  // The last poll finds the end and stops instead of arming another, so the count must stand
  // still.
  EXPECT_EQ(asked, askedAtStop);
  EXPECT_EQ(rig.controller.GetTimerID(), 0);
}

}  // namespace

// A medium that takes its time to open: the controller asks the device nothing else meanwhile,
// and what the user pressed follows once the open is done, in the order pressed.
TEST(PlaybackControllerOpening, CommandsGivenWhileTheMediumOpensFollowItInOrder) {
  using Command = std::function<void(CPlaybackController&)>;
  // Each command is a small function on the controller, which lets a row list several to be given
  // while the open is still held.
  const Command play = [](CPlaybackController& c) { c.OnPlayPlay(); };
  const Command pause = [](CPlaybackController& c) { c.OnPlayPause(); };
  const Command forward = [](CPlaybackController& c) { c.OnPlayForward(); };
  const Command from3s = [](CPlaybackController& c) { c.OnPlayFrom(3000); };
  const Command slowest = [](CPlaybackController& c) { c.SetRateIndex(0); };
  const Command read = [](CPlaybackController& c) { c.ReadPosition(); };
  struct Row {
    const char* name;
    std::vector<Command> meanwhile;
    Calls after;
    State state;
  };
  // What every row must see first once the medium is open; the waiting commands may only add calls
  // after these.
  const Calls opened = {"Length", "Play 0 10000"};
  const auto then = [&opened](Calls more) {
    Calls calls = opened;
    calls.insert(calls.end(), more.begin(), more.end());
    return calls;
  };
  // The commands act as if given just after the start at position 0, so the skip goes to 5000.
  // Playing from 3000 first starts at 0 and then plays again from there. A second play adds
  // nothing, since playback has already been asked for, and reading the position causes no device
  // call.
  const std::vector<Row> rows = {
      {"F4 again opens once", {play, play}, opened, CPlaybackController::Playing},
      {"pause", {pause}, then({"Pause", "Position"}), CPlaybackController::Paused},
      {"pause and play",
       {pause, play},
       then({"Pause", "Position", "Resume"}),
       CPlaybackController::Playing},
      {"skip", {forward}, then({"Play 5000 10000"}), CPlaybackController::Playing},
      {"play from", {from3s}, then({"Play 3000 10000"}), CPlaybackController::Playing},
      {"speed", {slowest}, then({"Rate 0.50"}), CPlaybackController::Playing},
      {"a tag's position read", {read}, opened, CPlaybackController::Playing},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Rig rig;
    // The device takes the open request but does not finish it until the test says so, which
    // leaves the controller between Stopped and Playing.
    rig.device.bHoldOpen = true;
    std::vector<bool> opening;
    QObject::connect(&rig.controller, &CPlaybackController::openingChanged,
                     [&opening](bool now) { opening.push_back(now); });
    rig.controller.OnPlayPlay();
    ASSERT_TRUE(rig.controller.IsOpening());
    for (const Command& command : row.meanwhile) command(rig.controller);
    // Whatever was pressed, the device has seen the open alone, and the state is still Stopped.
    EXPECT_EQ(rig.device.vecCalls, Calls{kOpen});
    EXPECT_EQ(rig.controller.GetPlayState(), CPlaybackController::Stopped);
    rig.device.vecCalls.clear();

    rig.device.FinishHeldOpen();
    // The controller learns of the finished open through the event loop, so the loop has to run
    // before the results are checked.
    ASSERT_TRUE(RunEventLoopUntil([&rig] { return !rig.controller.IsOpening(); }, 5000));
    EXPECT_EQ(rig.device.vecCalls, row.after);
    EXPECT_EQ(rig.controller.GetPlayState(), row.state);
    EXPECT_EQ(rig.host.nPassStarts, 1);
    // One change to opening and one back: the commands waiting in between must not start an
    // opening of their own.
    EXPECT_EQ(opening, (std::vector<bool>{true, false}));
    EXPECT_TRUE(rig.host.listErrors.isEmpty());
  }
}

// Stop, and the stop before the window closes or calibration takes the device, give the open
// up; a failed open says why once, and what waited for it goes with it.
TEST(PlaybackControllerOpening, StopGivesTheOpenUpAndAFailureDropsWhatWaited) {
  for (const bool byClose : {false, true}) {
    SCOPED_TRACE(byClose ? "closing" : "F6");
    Rig rig;
    rig.device.bHoldOpen = true;
    rig.controller.OnPlayPlay();
    // A skip is left waiting, so the stop has something to throw away besides the open itself.
    rig.controller.OnPlayForward();
    if (byClose) {
      rig.controller.StopIfActive();
    } else {
      rig.controller.OnPlayStop();
    }
    EXPECT_FALSE(rig.controller.IsOpening());
    EXPECT_FALSE(rig.device.IsOpenHeld());
    EXPECT_EQ(rig.device.vecCalls, (Calls{kOpen, "Close"}));
    // Finishes the open after it was given up; the late answer must not start playback or bring
    // back the waiting skip.
    rig.device.FinishHeldOpen();
    // Gives a stale completion time to arrive before the trace is compared again.
    RunEventLoopUntil([] { return false; }, 30);
    EXPECT_EQ(rig.device.vecCalls, (Calls{kOpen, "Close"}));
    EXPECT_EQ(rig.controller.GetPlayState(), CPlaybackController::Stopped);
    EXPECT_EQ(rig.host.nPassStarts, 0);
  }

  Rig rig;
  rig.device.bHoldOpen = true;
  rig.device.openFailure = "the disk went away";
  rig.controller.OnPlayPlay();
  rig.controller.OnPlayForward();
  rig.controller.OnPlayFrom(3000);
  rig.device.FinishHeldOpen();
  ASSERT_TRUE(RunEventLoopUntil([&rig] { return !rig.controller.IsOpening(); }, 5000));
  // One message for the failed open and none for the skip and the play that waited on it.
  EXPECT_EQ(rig.host.listErrors, QStringList{QStringLiteral("the disk went away")});
  // Neither a length, a play nor a Close may follow: the medium never opened, so there is nothing
  // to ask or to close.
  EXPECT_EQ(rig.device.vecCalls, Calls{kOpen});
  EXPECT_EQ(rig.controller.GetPlayState(), CPlaybackController::Stopped);
  // The next F4 tries again.
  rig.device.bHoldOpen = false;
  rig.device.openFailure.reset();
  rig.controller.OnPlayPlay();
  EXPECT_EQ(rig.controller.GetPlayState(), CPlaybackController::Playing);
}
