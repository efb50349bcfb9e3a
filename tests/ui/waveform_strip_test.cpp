/*
 * Checks how the waveform strip shows time, follows playback, seeks, retimes tags by dragging and
 * keeps in step with the lyrics, by sending it Qt events and then looking at its pixels, the
 * device's recorded calls and the editor's text. Times and pixels are tied by the window of time
 * the strip shows: a test turns a time into a column with XOf, acts there, and turns the column
 * back with TimeAt for the value to expect. The frame has to be started and on screen first,
 * because every such conversion uses the strip's width. The scripted position changes only where a
 * test sets it. The last test leaves the fixture aside and has a WAV file really decoded.
 */
#include "ui/waveform_strip.h"

#include <QApplication>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/playback_controller.h"
#include "core/onset_list.h"
#include "core/time_tag_marks.h"
#include "core/waveform_peaks.h"
#include "tests/audio/event_loop_wait.h"
#include "tests/audio/fake_media_device.h"
#include "tests/audio/onset_audio.h"
#include "tests/ui/app_fixture.h"
#include "text/file_name_codec.h"
#include "ui/command_ids.h"
#include "ui/main_frame.h"
#include "ui/slider_tool_bar.h"
#include "ui/versetta_view.h"

namespace {

using Span = std::pair<std::int64_t, std::int64_t>;

// Reads a clock of minutes, two-digit seconds and hundredths: "1:02.50" gives 60000 + 2000 + 500 =
// 62500. Text of another form fails the test but does not end it, and gives 0, as the empty
// captures convert to 0.
std::int64_t ClockMs(const QString& clock) {
  static const QRegularExpression pattern(QStringLiteral("^(\\d+):(\\d\\d)\\.(\\d\\d)$"));
  const QRegularExpressionMatch match = pattern.match(clock);
  EXPECT_TRUE(match.hasMatch()) << clock.toStdString();
  return match.captured(1).toLongLong() * 60000 + match.captured(2).toLongLong() * 1000 +
         match.captured(3).toLongLong() * 10;
}

// The whole program over a scripted player, with the strip read as a screen reader reads it:
// its accessible description names the window of time it shows.
class WaveformStripTest : public AppFixture {
 protected:
  void SetUp() override {
    // The tests share one settings file: each starts with the strip shown, as the first start.
    QSettings().remove(QStringLiteral("View/Waveform"));
    // The setting has to be gone before this call, as the start reads it to decide whether the
    // strip is shown.
    device = StartOnScriptedPlayer();
    frame->show();
    // Until the window is exposed the layout may not have given the strip its width, and XOf and
    // TimeAt would convert with a wrong one.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    strip = frame->findChild<CWaveformStrip*>();
    ASSERT_NE(strip, nullptr);
  }

  void SetText(const std::string& gbk) {
    // The event loop runs once afterwards, so that updates and repaints the new text has queued
    // are done before a test looks at the strip.
    doc->SetLyrics(gbk);
    QApplication::processEvents();
  }
  void StartPlaying() {
    view->SetMediaPath(QStringLiteral("song.mp3"));
    frame->Action(ID_PLAY_PLAY)->trigger();
    ASSERT_EQ(view->Playback().GetPlayState(), CPlaybackController::Playing);
  }
  // One poll of the position, as the playback timer makes it.
  void PollAt(std::uint32_t ms) {
    // The position is set before the handler is called by hand with the controller's own timer ID,
    // so a test chooses each moment and need not wait for it. Repaints are then flushed, which
    // lets PictureRenders() be compared after a poll.
    device->nPosition = ms;
    view->Playback().OnTimer(view->Playback().GetTimerID());
    QApplication::processEvents();
  }

  // The shown window, from the description alone.
  std::pair<std::int64_t, std::int64_t> Window() const {
    const QStringList ends = strip->accessibleDescription().split(u'\u2013');
    EXPECT_EQ(ends.size(), 2) << strip->accessibleDescription().toStdString();
    if (ends.size() != 2) return {0, 0};
    return {ClockMs(ends[0]), ClockMs(ends[1])};
  }
  // The column whose stretch of time holds `ms`.
  int XOf(std::int64_t ms) const {
    // With a window of 0 to 10000 and a width of 750, 5050 ms falls at 378.75, so in column 378. A
    // time outside the window gives a column outside the strip, so callers pick times that are
    // shown.
    const auto [start, end] = Window();
    return static_cast<int>(std::floor(static_cast<double>(ms - start) * strip->width() /
                                       static_cast<double>(end - start)));
  }
  // The time at the column's left edge, which is seldom the time given to XOf: column 378 of 750
  // over ten seconds is 5040 ms, though XOf(5050) led there. Tests therefore expect
  // TimeAt(XOf(ms)) and not ms itself.
  std::int64_t TimeAt(int x) const {
    const auto [start, end] = Window();
    return start +
           std::llround(static_cast<double>(x) * static_cast<double>(end - start) / strip->width());
  }
  QPoint At(std::int64_t ms) const { return {XOf(ms), strip->height() / 2}; }

  // One notch is 120 units of angle, the usual step of a mouse wheel in Qt. Positive notches turn
  // the wheel away from the user. The event is sent, not posted, so the strip has handled it when
  // this returns.
  void Wheel(int notches, Qt::KeyboardModifiers modifiers, QPoint at = {10, 10}) {
    QWheelEvent event(at, strip->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(strip, &event);
  }

  // Presses at `from`, moves to `to` in steps and, unless told not to, lets go there.
  void Drag(QPoint from, QPoint to, bool release = true) {
    // The way is cut into quarters, multiplied before it is divided so that the fourth step lands
    // exactly on `to`. With `release` false the button stays down, and the caller has to send the
    // release itself.
    QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step) {
      QTest::mouseMove(strip, from + (to - from) * step / 4);
    }
    if (release) QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();
  }

  QColor PixelAt(int x, int y) { return strip->grab().toImage().pixelColor(x, y); }

  // Both point into the program started in SetUp and are not deleted here. After another start the
  // strip has to be looked up again.
  CFakeMediaDevice* device = nullptr;
  CWaveformStrip* strip = nullptr;
};

// Covers the strip before any song is chosen, its place in the frame, and the menu command, whose
// state has to outlive the running program.
TEST_F(WaveformStripTest, ShowsTenSecondsBetweenThePlayBarAndTheEditorAndTogglesFromTheViewMenu) {
  EXPECT_EQ(strip->accessibleName(), QStringLiteral("波形"));
  EXPECT_EQ(strip->accessibleDescription(), QStringLiteral("0:00.00\u20130:10.00"));
  EXPECT_TRUE(strip->isVisible());
  EXPECT_TRUE(frame->Action(ID_VIEW_WAVEFORM)->isChecked());
  // Above the lyrics, below the bars.
  EXPECT_LT(strip->mapTo(frame, QPoint(0, 0)).y(), view->mapTo(frame, QPoint(0, 0)).y());
  // Both corners are mapped into the frame's coordinates, since y values relative to different
  // parents could not be compared.
  EXPECT_GT(strip->mapTo(frame, QPoint(0, 0)).y(),
            frame->m_wndPlayBar->mapTo(frame, QPoint(0, 0)).y());

  frame->Action(ID_VIEW_WAVEFORM)->trigger();
  EXPECT_FALSE(strip->isVisible());
  EXPECT_FALSE(frame->Action(ID_VIEW_WAVEFORM)->isChecked());
  // Kept for the next start.
  StartOnScriptedPlayer();
  // The second start reads the setting that the toggle stored, so the strip has to stay away
  // without any further command.
  EXPECT_FALSE(frame->Action(ID_VIEW_WAVEFORM)->isChecked());
  frame->show();
  // isHidden() tells a widget hidden on purpose from one that is merely inside a window not yet
  // shown. The strip is fetched from the new frame, not taken from the field.
  EXPECT_TRUE(frame->findChild<CWaveformStrip*>()->isHidden());
  frame->Action(ID_VIEW_WAVEFORM)->trigger();
  EXPECT_TRUE(QSettings().value(QStringLiteral("View/Waveform")).toBool());
}

TEST_F(WaveformStripTest, AClickSendsThePlayPositionThere) {
  SetText("[00:01.00]a\r\nb");
  view->SetMediaPath(QStringLiteral("song.mp3"));

  // Stopped: nothing plays, and the next F4 starts at the click.
  device->vecCalls.clear();
  // The recorded calls were cleared just before, so an empty list afterwards proves that a click
  // while stopped sends the device nothing and only moves the head.
  QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, At(5000));
  const std::int64_t clicked = TimeAt(XOf(5000));
  EXPECT_EQ(device->vecCalls, std::vector<std::string>{});
  ASSERT_TRUE(strip->HeadMs().has_value());
  EXPECT_EQ(*strip->HeadMs(), clicked);
  frame->Action(ID_PLAY_PLAY)->trigger();
  const std::string from = "Play " + std::to_string(clicked) + " 10000";
  // Starting to play may record other calls too, so the expected one is searched for. The clicks
  // below are compared with the whole list, which also proves that a seek is one single call.
  EXPECT_NE(std::find(device->vecCalls.begin(), device->vecCalls.end(), from),
            device->vecCalls.end());

  // Playing: it seeks, and playing goes on.
  device->vecCalls.clear();
  QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, At(7000));
  EXPECT_EQ(device->vecCalls,
            std::vector<std::string>{"Play " + std::to_string(TimeAt(XOf(7000))) + " 10000"});
  EXPECT_EQ(view->Playback().GetPlayState(), CPlaybackController::Playing);

  // Paused: it seeks and stays paused.
  frame->Action(ID_PLAY_PAUSE)->trigger();
  device->vecCalls.clear();
  QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, At(2000));
  // While paused the device gets a Seek instead of a Play, because a Play would start the sound
  // again.
  EXPECT_EQ(device->vecCalls,
            std::vector<std::string>{"Seek " + std::to_string(TimeAt(XOf(2000))) + " 10000"});
  EXPECT_EQ(view->Playback().GetPlayState(), CPlaybackController::Paused);

  // Once stopped, F4 starts from the beginning again.
  frame->Action(ID_PLAY_STOP)->trigger();
  device->vecCalls.clear();
  frame->Action(ID_PLAY_PLAY)->trigger();
  // The paused click at 2000 must not linger: a stop forgets the chosen position, so the device is
  // told to play from 0.
  EXPECT_NE(std::find(device->vecCalls.begin(), device->vecCalls.end(), "Play 0 10000"),
            device->vecCalls.end());
}

TEST_F(WaveformStripTest, ADoubleClickOnALinePlaysFromTwoSecondsBeforeItsTag) {
  SetText("[00:01.00]first\r\n[00:05.50]second\r\nthird");
  view->SetMediaPath(QStringLiteral("song.mp3"));
  QTextCursor second(view->document()->findBlockByNumber(1));
  second.movePosition(QTextCursor::EndOfBlock);
  // The cursor's rectangle stands after the last letter, so four pixels to the left put the click
  // on the line's text, away from its tag.
  const QPoint at = view->cursorRect(second).center() - QPoint(4, 0);
  device->vecCalls.clear();
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(view->Playback().GetPlayState(), CPlaybackController::Playing);
  // The second line's tag is 5500 ms, and two seconds before it is 3500.
  EXPECT_NE(std::find(device->vecCalls.begin(), device->vecCalls.end(), "Play 3500 10000"),
            device->vecCalls.end());
}

// One drag of one tag. `markMs` must be the time of a tag in `text`, as the press is aimed at the
// column of that time.
struct DragCase {
  const char* name;
  std::string text;
  std::int64_t markMs;
  // The tag as its line holds it after the drag to `toMs`, with `{}` for the time written.
  std::string line;
  // Where the mouse lets go. The time written is that of the column there, so it can differ a
  // little from this value.
  std::int64_t toMs;
  int fractionDigits;
  // Set for a tag in angle brackets, which has to keep them when it is retimed.
  bool word = false;
};

// Gives the tag text expected for a time. Rounding comes before the split into parts so that it
// carries: 59996 ms in hundredths becomes 60000 and is written [01:00.00], not with a fraction of
// 100.
std::string Written(std::int64_t ms, int fractionDigits, bool word) {
  std::int64_t unit = fractionDigits == 3 ? 1 : fractionDigits == 2 ? 10 : 100;
  // Rounds to the nearest unit, halves upwards: 4395 ms with two digits gives 4400, and 8349 ms
  // with one digit gives 8300.
  ms = (ms + unit / 2) / unit * unit;
  char body[32];
  const auto minutes = static_cast<int>(ms / 60000);
  const auto seconds = static_cast<int>(ms / 1000 % 60);
  const auto fraction = static_cast<int>(ms % 1000 / unit);
  // The width of the fraction comes from `fractionDigits`, so 5 hundredths are written 05.
  std::snprintf(body, sizeof body, "%02d:%02d.%0*d", minutes, seconds, fractionDigits, fraction);
  return std::string(word ? "<" : "[") + body + (word ? ">" : "]");
}

TEST_F(WaveformStripTest, ADraggedMarkRetimesItsTagInItsOwnFormatAndF9OrUndoTakesItBack) {
  const std::vector<DragCase> cases = {
      {"a line's start", "[00:01.00]one\r\n[00:03.00]two", 3000, "{}two", 6200, 2},
      {"milliseconds", "[00:01.00]one\r\n[00:03.000]two", 3000, "{}two", 6200, 3},
      {"tenths", "[00:01.0]one\r\n[00:03.0]two", 3000, "{}two", 6200, 1},
      {"a precise tag inside a line", "[00:01.00]o[00:02.00]ne", 2000, "[00:01.00]o{}ne", 4400, 2},
      {"a word tag", "[00:01.00]one <00:04.00>two", 4000, "[00:01.00]one {}two", 8300, 2, true},
  };
  for (const DragCase& c : cases) {
    // Each case runs once for each way back, from a freshly set text, so neither run leans on what
    // the other left.
    for (const char* takeBack : {"F9", "Ctrl+Z"}) {
      SCOPED_TRACE(std::string(c.name) + ", " + takeBack);
      SetText(c.text);
      const std::string before = view->GetWindowText();
      Drag(At(c.markMs), At(c.toMs));
      std::string line = c.line;
      // The placeholder is filled only after the drag, with the time of the column where it ended,
      // in the digits and brackets the tag had before.
      line.replace(line.find("{}"), 2, Written(TimeAt(XOf(c.toMs)), c.fractionDigits, c.word));
      const std::string after = view->GetWindowText();
      EXPECT_NE(after.find(line), std::string::npos) << after;
      EXPECT_TRUE(doc->IsModified());
      if (std::string(takeBack) == "F9") {
        frame->Action(ID_TAG_TAKE_BACK)->trigger();
      } else {
        frame->Action(ID_EDIT_UNDO)->trigger();
      }
      QApplication::processEvents();
      // A single command has to bring the whole text back, so a drag with all its mouse moves
      // counts as one edit.
      EXPECT_EQ(view->GetWindowText(), before);
    }
  }
}

TEST_F(WaveformStripTest, EscDuringADragCancelsItAndAClickOnAMarkOnlySeeks) {
  SetText("[00:01.00]one\r\n[00:03.00]two");
  const std::string before = view->GetWindowText();
  Drag(At(3000), At(6000), false);
  EXPECT_TRUE(strip->IsDragging());
  QTest::keyClick(strip, Qt::Key_Escape);
  EXPECT_FALSE(strip->IsDragging());
  // The button is still down after Esc, so its release arrives late. It must neither retime the
  // tag nor change the text in another way.
  QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, At(6000));
  EXPECT_EQ(view->GetWindowText(), before);

  // An edit during the drag (a press of F1 while playing, say) may move the mark's tag: the
  // drag goes, and letting go changes nothing.
  Drag(At(3000), At(6000), false);
  ASSERT_TRUE(strip->IsDragging());
  // The caret goes to the very start, so the typed letter shifts the place of every tag, the
  // dragged one's included.
  view->SetSel(0, 0);
  QTest::keyClicks(view, "x");
  EXPECT_FALSE(strip->IsDragging());
  const std::string edited = view->GetWindowText();
  QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, At(6000));
  EXPECT_EQ(view->GetWindowText(), edited);
  // Takes the typed "x" away again, so that `before` is once more the text to compare with.
  frame->Action(ID_EDIT_UNDO)->trigger();

  // A press on a mark that does not move is a click.
  QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, At(3000));
  EXPECT_EQ(view->GetWindowText(), before);
  ASSERT_TRUE(strip->HeadMs().has_value());
  // The head goes to the time of the clicked column, as for a click elsewhere, and not to the
  // exact time of the mark.
  EXPECT_EQ(*strip->HeadMs(), TimeAt(XOf(3000)));
}

TEST_F(WaveformStripTest, TheCaretsLineHasItsMarksHighlighted) {
  SetText("[00:02.00]one\r\n[00:06.00]two");
  const QColor highlight = strip->palette().color(QPalette::Highlight);
  const int y = strip->height() - 10;
  // Goes to the second line and back again, so that a highlight which is set but not cleared, or
  // not set again, is noticed.
  for (const int line : {0, 1, 0}) {
    SCOPED_TRACE(line);
    // The first line is 10 + 3 + 2 = 15 bytes long with its line end, so 3 lies in the first
    // line's tag and 18 at the same place in the second's.
    view->SetSel(line == 0 ? 3 : 18, line == 0 ? 3 : 18);
    QApplication::processEvents();
    const QImage image = strip->grab().toImage();
    EXPECT_EQ(image.pixelColor(XOf(2000), y) == highlight, line == 0);
    EXPECT_EQ(image.pixelColor(XOf(6000), y) == highlight, line == 1);
  }
}

TEST_F(WaveformStripTest, PagesAlongWithTheHeadWhilePlayingAndRepaintsOnlyTheHeadBetween) {
  SetText("[00:01.00]a\r\n[00:12.00]b");
  // The song is made longer than the ten seconds shown, as there would be no second page to turn
  // to otherwise.
  device->nLength = 60000;
  StartPlaying();
  PollAt(1000);
  EXPECT_EQ(Window(), Span(0, 10000));
  // Counted after the first poll, so that drawing the first page is not taken for a redraw caused
  // by the moving head.
  const int pictures = strip->PictureRenders();
  // The polls run from 1100 to 9500, all inside the first page, so none of them may turn it.
  for (std::uint32_t ms = 1100; ms < 9900; ms += 700) PollAt(ms);
  // The head moved across a still picture.
  EXPECT_EQ(strip->PictureRenders(), pictures);
  PollAt(10050);
  EXPECT_EQ(Window(), Span(10000, 20000));
  // F8 back out of the page puts the head near the left of a new one.
  device->nPosition = 10050;
  frame->Action(ID_PLAY_BACK)->trigger();
  PollAt(5050);
  const auto [start, end] = Window();
  // The head has to be inside the new window with more than eight seconds still ahead of it, so
  // that the page does not turn again soon.
  EXPECT_LE(start, 5050);
  EXPECT_GT(end, 5050 + 8000);

  // Scrolled away by the user, the strip stays put while the head plays on elsewhere.
  Wheel(-10, Qt::NoModifier);
  const auto scrolled = Window();
  EXPECT_GT(scrolled.first, 5050 + 10000);
  PollAt(5200);
  EXPECT_EQ(Window(), scrolled);

  // Hidden while the head plays on, and shown again once playing starts anew, the strip
  // catches up with it.
  frame->Action(ID_VIEW_WAVEFORM)->trigger();
  frame->Action(ID_PLAY_PAUSE)->trigger();
  frame->Action(ID_PLAY_PLAY)->trigger();
  // This poll comes while the strip is hidden. The position must not be lost, since nothing is
  // polled between showing the strip and the checks.
  PollAt(45000);
  frame->Action(ID_VIEW_WAVEFORM)->trigger();
  QApplication::processEvents();
  EXPECT_LE(Window().first, 45000);
  EXPECT_GT(Window().second, 45000);
}

TEST_F(WaveformStripTest, TheWheelScrollsAndCtrlWheelZoomsFromOneSecondToTheWholeSong) {
  SetText("[00:01.00]a");
  device->nLength = 60000;
  StartPlaying();
  frame->Action(ID_PLAY_PAUSE)->trigger();
  Wheel(-1, Qt::NoModifier);
  // One notch towards the user scrolls by a fifth of the window, here 2000 of 10000 ms.
  EXPECT_EQ(Window(), Span(2000, 12000));
  Wheel(1, Qt::NoModifier);
  Wheel(1, Qt::NoModifier);
  // The first notch back already reaches 0, and the second must stop there instead of showing time
  // before the song.
  EXPECT_EQ(Window(), Span(0, 10000));

  // The time under the mouse stays under it.
  const QPoint middle(strip->width() / 2, 10);
  const std::int64_t underMouse = TimeAt(middle.x());
  Wheel(1, Qt::ControlModifier, middle);
  EXPECT_LT(Window().second - Window().first, 10000);
  // The 20 ms allow for the rounding of both ends to hundredths in the description and for the
  // whole column the mouse stands on.
  EXPECT_NEAR(static_cast<double>(TimeAt(middle.x())), static_cast<double>(underMouse), 20.0);
  // Far more notches than are needed, to reach the limit: the window stops at one second, and
  // below at the song's full length, which leaves 0 as its only start.
  Wheel(30, Qt::ControlModifier, middle);
  EXPECT_EQ(Window().second - Window().first, 1000);
  Wheel(-60, Qt::ControlModifier, middle);
  EXPECT_EQ(Window(), Span(0, 60000));
}

// Goes through the strip's states by calling its setters directly, without a decoder: no audio,
// chosen, reading, failed and at last drawn.
TEST_F(WaveformStripTest, DrawsTheWaveformPerColumnAndSaysWhenThereIsNone) {
  EXPECT_EQ(strip->Message(), QStringLiteral("没有音频"));
  strip->SetMediaChosen(true);
  EXPECT_EQ(strip->Message(), QString());
  strip->SetProgress(0.42);
  EXPECT_TRUE(strip->Message().contains(QStringLiteral("42%"))) << strip->Message().toStdString();
  strip->SetFailure(QStringLiteral("Could not determine type of stream."));
  EXPECT_TRUE(strip->Message().contains(QStringLiteral("Could not determine type of stream.")));

  // Silence but for a loud second from 2 s on.
  constexpr int kRate = 8000;
  CWaveformPeaks peaks(kRate);
  std::vector<float> samples(static_cast<std::size_t>(kRate) * 10, 0.0F);
  // Samples 16000 to 23999 swing between 0.9 and -0.9, so even a column that covers few samples
  // has a high and a low peak.
  for (std::size_t i = 2 * kRate; i < 3 * kRate; ++i) samples[i] = i % 2 == 0 ? 0.9F : -0.9F;
  peaks.Append(samples.data(), samples.size());
  // The peaks are finished before they are handed over, because the strip gets them as shared
  // const data that can no longer be appended to.
  peaks.Finish();
  strip->SetPeaks(std::make_shared<const CWaveformPeaks>(std::move(peaks)));
  strip->SetOnsets(std::make_shared<const COnsetList>(std::vector<std::int64_t>{2000}));
  EXPECT_EQ(strip->Message(), QString());
  const QImage image = strip->grab().toImage();
  const QColor background = strip->palette().color(QPalette::AlternateBase);
  // A row so near the top that only a loud column reaches it, which tells the loud second from the
  // silence.
  const int nearTop = strip->height() / 8;
  EXPECT_NE(image.pixelColor(XOf(2500), nearTop), background);
  EXPECT_EQ(image.pixelColor(XOf(7000), nearTop), background);
  // The onset's tick along the bottom edge.
  EXPECT_NE(image.pixelColor(XOf(2000), strip->height() - 3), background);
  EXPECT_EQ(image.pixelColor(XOf(4000), strip->height() - 3), background);
}

// Guards the cost of editing: a change must update the marks where it happens, and neither it nor
// a moving head may cause the whole text to be read again.
TEST_F(WaveformStripTest, ALongTextIsReadOnceAndThenOnlyTheLinesEditsChange) {
  std::string text;
  for (int line = 0; line < 100000; ++line) {
    // Minutes run from 10 to 26 and seconds from 10 to 59, so both have two digits and each line
    // is exactly 16 bytes. The caret position 50000 * 16 below relies on this.
    text += "[" + std::to_string(10 + line / 6000) + ":" + std::to_string(10 + line / 100 % 50) +
            ".00]line\r\n";
  }
  SetText(text);
  ASSERT_EQ(strip->Marks().Marks().size(), 100000U);
  // Taken after the first full read, so that any later one shows as a difference.
  const int builds = strip->MarksBuilds();
  view->SetSel(50000 * 16, 50000 * 16);
  QTest::keyClicks(view, "[00:01.00]");
  frame->Action(ID_TAG_ADD)->trigger();
  for (std::uint32_t ms = 0; ms < 30000; ms += 1000) strip->ShowPosition(ms);
  QApplication::processEvents();
  EXPECT_EQ(strip->MarksBuilds(), builds);
  // The text's own tags start at ten minutes, so the one mark found at 1000 ms is the tag just
  // typed, picked up without a rebuild.
  EXPECT_EQ(strip->Marks().Between(1000, 1001).size(), 1U);
}

// Makes edits of different kinds one after another and compares after each, since a mistake in
// updating the marks could otherwise be covered by a later step.
TEST_F(WaveformStripTest, EditsKeepTheMarksAsAFreshReadOfTheText) {
  SetText("[00:01.00]a\r\n[00:02.00]b\r\n[00:03.00]c");
  const auto expectFresh = [this] {
    // The reference is built from the whole text as it stands, in the view's own encoding, so it
    // owes nothing to the updates being checked.
    const CTimeTagMarks fresh(view->GetWindowText(), view->Bytes().Encoding());
    EXPECT_EQ(strip->Marks().Marks(), fresh.Marks());
  };
  expectFresh();
  // The first line takes 10 + 1 + 2 = 13 bytes, so this is the start of the second line, and the
  // typed tag comes before the one already there.
  view->SetSel(13, 13);
  QTest::keyClicks(view, "[00:09.00]");
  expectFresh();
  view->SetSel(0, 0);
  frame->Action(ID_TAG_DELETE)->trigger();
  expectFresh();
  QTest::keyClick(view, Qt::Key_Return);
  QTest::keyClicks(view, "<00:04.00>x");
  expectFresh();
  // Empties the text and then brings all of it back with one undo: the marks have to go to none
  // and return together.
  view->selectAll();
  QTest::keyClick(view, Qt::Key_Delete);
  expectFresh();
  frame->Action(ID_EDIT_UNDO)->trigger();
  expectFresh();
}

// The real path: a song chosen in the window is examined and decoded by the probe, and the strip
// shows its progress and then its outline and onsets.
TEST(WaveformStripOnARealSong, ShowsTheDecodedOutlineOfTheChosenSong) {
  // The fixture's SetUp does not run for this test, so the setting is cleared here, before the
  // program starts and reads it.
  QSettings().remove(QStringLiteral("View/Waveform"));
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString song = folder.filePath(QStringLiteral("bursts.wav"));
  // Bursts of a bright tone at 0.5 s and 4.7 s after silence.
  ASSERT_TRUE(WriteOnsetSong(EncodeFileName(song).toStdString(),
                             {.lengthMs = 8000, .burstsMs = {500, 4700}}));
  CVersettaApp app;
  ASSERT_TRUE(app.InitInstance({}));
  CMainFrame* frame = app.GetMainWnd();
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  auto* strip = frame->findChild<CWaveformStrip*>();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->Message(), QStringLiteral("没有音频"));
  std::vector<QString> messages;
  // Connected before the song is chosen, so that no progress is missed. Each signal stores what
  // the strip says at that moment, and the texts are checked after the loading is over.
  QObject::connect(&frame->GetActiveView()->Analysis(), &CAudioAnalysis::analysisProgress, strip,
                   [&] { messages.push_back(strip->Message()); });
  frame->GetActiveView()->SelectMedia(song);
  // Decoding goes on while the event loop runs, so the test waits for its result for at most a
  // minute.
  ASSERT_TRUE(RunEventLoopUntil([&] { return strip->HasPeaks(); }, 60000));
  EXPECT_FALSE(messages.empty());
  for (const QString& message : messages) {
    EXPECT_TRUE(message.startsWith(QStringLiteral("正在读取波形"))) << message.toStdString();
  }
  EXPECT_EQ(strip->Message(), QString());
  QApplication::processEvents();
  // One picture serves all the checks below. It is taken after the pending events are done, so
  // that the onsets are in it as well as the outline.
  const QImage image = strip->grab().toImage();
  const QColor background = strip->palette().color(QPalette::AlternateBase);
  const auto xOf = [strip](std::int64_t ms) {
    return static_cast<int>(
        std::floor(static_cast<double>(ms - strip->WindowStartMs()) * strip->width() /
                   static_cast<double>(strip->WindowSpanMs())));
  };
  // How tall the column is drawn, above the bands of ticks along the bottom.
  const auto drawnHeight = [&](std::int64_t ms) {
    // Counts the pixels of one column that differ from the background and leaves out the lowest 24
    // rows, where a tick would count as sound.
    int drawn = 0;
    for (int y = 0; y < strip->height() - 24; ++y) {
      if (image.pixelColor(xOf(ms), y) != background) ++drawn;
    }
    return drawn;
  };
  // Loud just after each burst's start, silent between them.
  EXPECT_GT(drawnHeight(520), 10);
  // The columns lie 20 ms after each burst begins, so that they fall into the sound. The limit of
  // 3 for silence leaves room for a thin middle line.
  EXPECT_GT(drawnHeight(4720), 10);
  EXPECT_LT(drawnHeight(3000), 3);
  // And an onset ticked along the bottom near each burst, none in the silence.
  const auto tickedNear = [&](std::int64_t ms) {
    // Looks 60 ms to either side, as a detected onset need not be at the exact start of the burst.
    // In a ten-second window 1000 pixels wide, 500 ms means columns 44 to 56.
    for (int x = xOf(ms - 60); x <= xOf(ms + 60); ++x) {
      if (image.pixelColor(x, strip->height() - 3) != background) return true;
    }
    return false;
  };
  EXPECT_TRUE(tickedNear(500));
  EXPECT_TRUE(tickedNear(4700));
  EXPECT_FALSE(tickedNear(3000));
}

}  // namespace
