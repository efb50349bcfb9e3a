#include "ui/sync_preview.h"

#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "audio/playback_controller.h"
#include "core/lyrics_timing_index.h"
#include "core/text_lines.h"
#include "core/time_tag.h"
#include "document/editor_bytes.h"
#include "tests/audio/event_loop_wait.h"
#include "tests/audio/media_fixtures.h"
#include "tests/ui/app_fixture.h"
#include "ui/command_ids.h"

namespace {

// The pane on its own, over a text the test can change as the editor would.
class SyncPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    preview.SetTextSource([this] { return std::string_view(text); },
                          [this](std::size_t line) { return std::string(SplitLines(text)[line]); },
                          [] { return TextEncodingKind::Gbk; });
    preview.resize(600, preview.sizeHint().height());
    preview.show();
  }

  void Use(const std::string& lyrics) {
    text = lyrics;
    preview.MarkTextChanged();
  }

  std::string text;
  CSyncPreview preview;
};

const char kPerLine[] = "[00:01.00]first\r\n[00:02.00]second\r\n[00:03.00]third";
const char kPrecise[] = "[00:01.00]a[00:01.50]b[00:02.00]\r\n[00:03.00]c[00:03.50]d";
const char kEnhanced[] = "[00:01.00]<00:01.00>ab <00:01.50>cd\r\n[00:03.00]<00:03.00>ef";
const char kRepeated[] = "[ti:song]\r\n[00:01.00][00:05.00]chorus\r\n[00:03.00]verse";
const char kNoTags[] = "just words\r\nmore words";
// Tags that F9, the nudges and the shifts take: one-digit seconds, seconds past 59, hours
// without a fraction.
const char kLooseTags[] = "[00:7.50]seven\r\n[0:75.00]seventy-five\r\n[1:02:03]an hour";

struct MomentCase {
  const char* text;
  std::int64_t positionMs;
  const char* current;
  const char* next;
  double lineFraction;  // below 0: no fill
};

const MomentCase kMoments[] = {
    // before the first tag the first line to be sung waits below
    {kPerLine, 500, "", "first", -1},
    {kPerLine, 1000, "first", "second", -1},
    {kPerLine, 2999, "second", "third", -1},
    {kPerLine, 90000, "third", "", -1},
    {kNoTags, 1000, "", "", -1},
    {kPrecise, 900, "", "ab", -1},
    {kPrecise, 1000, "ab", "cd", 0.0},
    {kPrecise, 1250, "ab", "cd", 0.25},
    {kPrecise, 1750, "ab", "cd", 0.75},
    {kPrecise, 2500, "ab", "cd", 1.0},
    {kEnhanced, 1250, "ab cd", "ef", 0.3},
    {kEnhanced, 1500, "ab cd", "ef", 0.6},
    {kRepeated, 1500, "chorus", "verse", -1},
    {kRepeated, 3500, "verse", "chorus", -1},
    {kRepeated, 5500, "chorus", "", -1},
    {kLooseTags, 7500, "seven", "seventy-five", -1},
    {kLooseTags, 75000, "seventy-five", "an hour", -1},
    {kLooseTags, 3723000, "an hour", "", -1},
};

TEST_F(SyncPreviewTest, ShowsTheCurrentAndNextLineAndHowFarTheLineIsSung) {
  for (const MomentCase& c : kMoments) {
    SCOPED_TRACE(testing::Message() << c.text << " at " << c.positionMs << " ms");
    Use(c.text);
    preview.ShowAt(c.positionMs);
    EXPECT_EQ(preview.CurrentLineText().toStdString(), c.current);
    EXPECT_EQ(preview.NextLineText().toStdString(), c.next);
    const auto& fill = preview.CurrentFill();
    if (c.lineFraction < 0) {
      EXPECT_FALSE(fill);
      EXPECT_FALSE(preview.FillWidth());
      continue;
    }
    ASSERT_TRUE(fill);
    EXPECT_NEAR(fill->lineFraction, c.lineFraction, 1e-9);
    // The pixels follow the characters: a quarter of "ab" is half of "a".
    ASSERT_TRUE(preview.FillWidth());
    QFont big = preview.font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    const int full = QFontMetrics(big).horizontalAdvance(QString::fromLatin1(c.current));
    EXPECT_GE(*preview.FillWidth(), 0);
    EXPECT_LE(*preview.FillWidth(), full);
    if (c.lineFraction == 1.0) {
      EXPECT_EQ(*preview.FillWidth(), full);
    }
    if (c.lineFraction == 0.0) {
      EXPECT_EQ(*preview.FillWidth(), 0);
    }
  }
}

TEST_F(SyncPreviewTest, TheEditorMarkFollowsTheLineBeingSung) {
  std::vector<int> marks;
  QObject::connect(&preview, &CSyncPreview::currentLineChanged,
                   [&marks](int line) { marks.push_back(line); });
  Use(kRepeated);
  for (const std::int64_t at : {500, 1500, 1600, 3500, 5500}) preview.ShowAt(at);
  preview.Clear();
  // Line 0 is the header; each change is told once.
  EXPECT_EQ(marks, (std::vector<int>{1, 2, 1, -1}));
}

TEST_F(SyncPreviewTest, ATagWrittenDuringPlaybackShowsOnTheNextPoll) {
  Use(kPerLine);
  preview.ShowAt(2500);
  ASSERT_EQ(preview.CurrentLineText().toStdString(), "second");
  // F1 on the third line at 2.5 s.
  text = "[00:01.00]first\r\n[00:02.00]second\r\n[00:02.50][00:03.00]third";
  preview.MarkTextChanged();
  preview.ShowAt(2510);
  EXPECT_EQ(preview.CurrentLineText().toStdString(), "third");
  // A nudge of the second line's tag past the position takes it back.
  text = "[00:01.00]first\r\n[00:02.60]second\r\n[00:03.00]third";
  preview.MarkTextChanged();
  preview.ShowAt(2520);
  EXPECT_EQ(preview.CurrentLineText().toStdString(), "first");
  EXPECT_EQ(preview.NextLineText().toStdString(), "second");
}

// Told which lines changed, the pane reads only those, and shows an edit of a line it shows.
TEST_F(SyncPreviewTest, AnEditedLineShowsAsEditedAndLinesBehindAnEditKeepTheirText) {
  std::vector<int> marks;
  QObject::connect(&preview, &CSyncPreview::currentLineChanged,
                   [&marks](int line) { marks.push_back(line); });
  Use(kPerLine);
  preview.ShowAt(2500);
  ASSERT_EQ(preview.CurrentLineText().toStdString(), "second");
  const int builds = preview.IndexBuilds();
  const struct {
    const char* name;
    std::string text;
    std::size_t first, count;
    const char* current;
    const char* next;
    int block;
  } rows[] = {
      {"the current line edited", "[00:01.00]first\r\n[00:02.00]second!\r\n[00:03.00]third", 1, 1,
       "second!", "third", 1},
      {"the next line edited", "[00:01.00]first\r\n[00:02.00]second!\r\n[00:03.00]third?", 2, 1,
       "second!", "third?", 1},
      {"a line put in above", "new\r\n[00:01.00]first\r\n[00:02.00]second!\r\n[00:03.00]third?", 0,
       2, "second!", "third?", 2},
      {"a line above taken out", "[00:01.00]first\r\n[00:02.00]second!\r\n[00:03.00]third?", 0, 1,
       "second!", "third?", 1},
      {"the next line's tag moved before the position",
       "[00:01.00]first\r\n[00:02.00]second!\r\n[00:02.40]third?", 2, 1, "third?", "", 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    text = row.text;
    preview.LinesChanged(row.first, row.count, SplitLines(text).size());
    preview.ShowAt(2500);
    EXPECT_EQ(preview.CurrentLineText().toStdString(), row.current);
    EXPECT_EQ(preview.NextLineText().toStdString(), row.next);
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks.back(), row.block);
  }
  EXPECT_EQ(preview.IndexBuilds(), builds);
}

TEST_F(SyncPreviewTest, ReadsTheTextOnlyAfterItChangedAndRepaintsOnlyOnAChange) {
  Use(kPerLine);
  preview.ShowAt(0);
  const int builds = preview.IndexBuilds();
  const int repaints = preview.RepaintRequests();
  for (std::int64_t at = 1000; at < 2000; at += 10) preview.ShowAt(at);
  EXPECT_EQ(preview.IndexBuilds(), builds);
  // One line for the whole second: one repaint.
  EXPECT_EQ(preview.RepaintRequests(), repaints + 1);

  // A precise line repaints as its fill moves a whole pixel, no more often.
  Use(kPrecise);
  preview.ShowAt(0);
  const int before = preview.RepaintRequests();
  std::vector<int> widths;
  for (std::int64_t at = 1000; at <= 2000; at += 10) {
    preview.ShowAt(at);
    const int width = preview.FillWidth().value_or(-1);
    if (widths.empty() || widths.back() != width) widths.push_back(width);
  }
  EXPECT_EQ(preview.RepaintRequests() - before, static_cast<int>(widths.size()));
  EXPECT_GT(widths.size(), 3u);
  EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end()));
}

TEST_F(SyncPreviewTest, AHiddenPaneDoesNoWorkAndCatchesUpWhenShown) {
  Use(kPerLine);
  preview.ShowAt(1500);
  preview.hide();
  const int builds = preview.IndexBuilds();
  Use(kRepeated);
  preview.ShowAt(3500);
  EXPECT_EQ(preview.IndexBuilds(), builds);
  preview.show();
  EXPECT_EQ(preview.CurrentLineText().toStdString(), "verse");
}

// Polls come faster than the screen refreshes, so a repaint may wait for a later one; once
// the polls stop, the screen must show the last of them, whatever was held back.
TEST_F(SyncPreviewTest, TheScreenShowsTheLastPollOnceThePollsStop) {
  const auto onScreen = [this] {
    return preview.screen()
        ->grabWindow(preview.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  };
  const auto painted = [this] {
    return preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  struct Row {
    const char* name;
    const char* text;
    std::int64_t fromMs;
    std::int64_t toMs;
    bool clear;  // playback stops after the last poll
  };
  const Row rows[] = {
      {"the fill moves", kPrecise, 1000, 1250, false},
      {"the fill crosses a character", kPrecise, 1400, 1600, false},
      {"the line changes", kPrecise, 2900, 3100, false},
      {"per-line text", kPerLine, 900, 2100, false},
      {"playback stops", kPrecise, 1000, 1300, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Use(row.text);
    // Polls as fast as they come, most of them within one refresh of the screen.
    for (std::int64_t at = row.fromMs; at <= row.toMs; at += 10) {
      preview.ShowAt(at);
      QCoreApplication::processEvents();
    }
    if (row.clear) preview.Clear();
    RunEventLoopUntil([] { return false; }, 100);
    EXPECT_TRUE(onScreen() == painted());
  }
}

// A current line wider than the pane is drawn smaller, down to a limit, then cut off at its end;
// the fill still follows the characters as drawn.
TEST_F(SyncPreviewTest, ALongLineIsMadeSmallerThenElidedToFitThePane) {
  const int room = preview.width() - 2 * CSyncPreview::kMargin;
  const QFont full = preview.CurrentLineFont();
  const auto naturalWidth = [&full](const std::string& line) {
    return QFontMetricsF(full).horizontalAdvance(QString::fromStdString(line));
  };
  // "a", "ab", ... until the line is `factor` times as wide as the room, at full size.
  const auto lineOf = [&](double factor) {
    std::string line;
    while (naturalWidth(line) < factor * room) line += static_cast<char>('a' + line.size() % 26);
    return line;
  };
  const struct {
    const char* name;
    double factor;
    bool smaller, elided;
  } rows[] = {
      {"fits", 0.5, false, false},
      {"a little too wide", 1.3, true, false},
      {"far too wide", 4.0, true, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string line = lineOf(row.factor);
    // A tag in front of every character, and one at the end, ten milliseconds apart.
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
      text += FormatTimeTag(static_cast<std::uint32_t>(1000 + 10 * i)) + line[i];
    }
    text += FormatTimeTag(static_cast<std::uint32_t>(1000 + 10 * line.size()));
    Use(text);
    preview.ShowAt(1000);
    EXPECT_EQ(preview.CurrentLineText().toStdString(), line);
    EXPECT_LE(preview.CurrentTextWidth(), room);
    const qreal size = preview.ShownCurrentFont().pointSizeF();
    if (row.smaller) {
      EXPECT_LT(size, full.pointSizeF());
      EXPECT_GE(size, full.pointSizeF() * CSyncPreview::kSmallestFit - 0.01);
    } else {
      EXPECT_EQ(size, full.pointSizeF());
    }
    const QString shown = preview.ShownCurrentText();
    EXPECT_EQ(shown.endsWith(QChar(0x2026)), row.elided);
    EXPECT_EQ(shown == QString::fromStdString(line), !row.elided);
    // The fill moves on through the line and ends at the right end of what is drawn.
    std::vector<int> widths;
    for (std::size_t i = 0; i <= line.size(); ++i) {
      preview.ShowAt(static_cast<std::int64_t>(1000 + 10 * i));
      ASSERT_TRUE(preview.FillWidth());
      widths.push_back(*preview.FillWidth());
    }
    EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end()));
    EXPECT_GT(widths[line.size() / 8], 0);
    EXPECT_NEAR(widths.back(), preview.CurrentTextWidth(), 1);
    EXPECT_LE(widths.back(), room);
  }
  // Wider, the pane fits the long line anew.
  const std::string line = lineOf(1.3);
  Use("[00:01.00]" + line);
  preview.ShowAt(1000);
  EXPECT_LT(preview.ShownCurrentFont().pointSizeF(), full.pointSizeF());
  preview.resize(3 * preview.width(), preview.height());
  EXPECT_EQ(preview.ShownCurrentFont().pointSizeF(), full.pointSizeF());
  EXPECT_EQ(preview.ShownCurrentText().toStdString(), line);
}

// The pane in the running program, playing a real file into a fake sink that keeps real time.
class SyncPreviewPlaybackTest : public AppFixture {};

TEST_F(SyncPreviewPlaybackTest, ThePaneAndTheEditorFollowTheSong) {
  QTemporaryDir dir;
  const std::string song = dir.filePath(QStringLiteral("song.wav")).toStdString();
  std::string error;
  ASSERT_TRUE(
      RunGstPipeline("audiotestsrc num-buffers=150 samplesperbuffer=441 ! "
                     "audio/x-raw,rate=44100,channels=1 ! wavenc ! filesink location=" +
                         GstQuoted(song),
                     &error))
      << error;
  auto* pane = frame->findChild<CSyncPreview*>();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->accessibleName().toStdString(), "同步预览");
  EXPECT_TRUE(frame->Action(ID_VIEW_SYNC_PREVIEW)->isChecked());
  EXPECT_FALSE(pane->isHidden());

  doc->SetLyrics("[00:00.30]one\r\n[00:00.70]two\r\n[00:01.10]three");
  view->SetMediaPath(QString::fromStdString(song));
  const int scroll = view->verticalScrollBar()->value();
  frame->Action(ID_PLAY_PLAY)->trigger();
  const int caret = view->textCursor().position();
  struct Moment {
    std::uint32_t fromMs;
    const char* current;
    const char* next;
    int block;
  };
  for (const Moment m : {Moment{400, "one", "two", 0}, Moment{800, "two", "three", 1},
                         Moment{1200, "three", "", 2}}) {
    SCOPED_TRACE(m.current);
    ASSERT_TRUE(
        RunEventLoopUntil([&] { return view->Playback().GetPosition() >= m.fromMs; }, 5000));
    // One poll more, so that the pane has seen this position.
    RunEventLoopUntil([] { return false; }, 20);
    EXPECT_EQ(pane->CurrentLineText().toStdString(), m.current);
    EXPECT_EQ(pane->NextLineText().toStdString(), m.next);
    ASSERT_EQ(view->extraSelections().size(), 1);
    EXPECT_EQ(view->extraSelections().front().cursor.blockNumber(), m.block);
    EXPECT_EQ(view->textCursor().position(), caret);
    EXPECT_EQ(view->verticalScrollBar()->value(), scroll);
  }
  ASSERT_TRUE(RunEventLoopUntil(
      [this] { return view->Playback().GetPlayState() == CPlaybackController::Stopped; }, 5000));
  EXPECT_TRUE(pane->CurrentLineText().isEmpty());
  EXPECT_TRUE(view->extraSelections().isEmpty());
}

// The index is read when the file is opened, not at the first press, and then follows every
// edit in the editor line by line: after each it holds what a fresh reading of the text gives.
TEST_F(SyncPreviewPlaybackTest, TheIndexIsReadAtOpeningAndFollowsEveryEdit) {
  auto* pane = frame->findChild<CSyncPreview*>();
  ASSERT_FALSE(pane->isHidden());
  const auto expectReadAfresh = [this, pane] {
    const CLyricsTimingIndex fresh(view->GetWindowText(), view->Bytes().Encoding());
    EXPECT_EQ(pane->Index().LineCount(), fresh.LineCount());
    EXPECT_EQ(pane->Index().Entries(), fresh.Entries());
  };
  // A long file is read in one pass as it opens.
  std::string song;
  for (std::uint32_t line = 0; line < 2000; ++line) song += FormatTimeTag(line * 100) + "la\r\n";
  const int buildsBefore = pane->IndexBuilds();
  doc->SetLyrics(song);
  EXPECT_EQ(pane->IndexBuilds(), buildsBefore + 1);
  expectReadAfresh();

  doc->SetLyrics("[ti:song]\r\n[00:01.00]one\r\n[00:02.00]two\r\n[00:03.00]three");
  expectReadAfresh();
  const int builds = pane->IndexBuilds();

  const auto at = [this](int block, int column) {
    QTextCursor cursor(view->document()->findBlockByNumber(block));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
    view->setTextCursor(cursor);
  };
  const struct {
    const char* name;
    std::function<void()> edit;
  } rows[] = {
      {"a character typed at the end",
       [&] {
         view->moveCursor(QTextCursor::End);
         QTest::keyClicks(view, "s");
       }},
      {"a tag typed in front of a line",
       [&] {
         at(2, 0);
         QTest::keyClicks(view, "[00:1.50]");
       }},
      {"a line broken in two",
       [&] {
         at(1, 12);
         QTest::keyClick(view, Qt::Key_Return);
         QTest::keyClicks(view, "[0:75.00]");
       }},
      {"two lines joined",
       [&] {
         at(1, 0);
         QTest::keyClick(view, Qt::Key_Backspace);
       }},
      {"lines pasted", [&] { view->insertPlainText("\n[00:04.00]four\n[00:05.00]five\n"); }},
      {"undone", [&] { QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier); }},
      {"a selection over lines deleted",
       [&] {
         at(1, 3);
         QTextCursor cursor = view->textCursor();
         cursor.setPosition(view->document()->findBlockByNumber(3).position() + 2,
                            QTextCursor::KeepAnchor);
         view->setTextCursor(cursor);
         QTest::keyClick(view, Qt::Key_Delete);
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    row.edit();
    expectReadAfresh();
  }
  // Only the changed lines were read: the whole text never again.
  EXPECT_EQ(pane->IndexBuilds(), builds);
}

TEST_F(SyncPreviewPlaybackTest, TheViewMenuHidesThePaneAndTheSettingsKeepTheChoice) {
  auto* pane = frame->findChild<CSyncPreview*>();
  frame->Action(ID_VIEW_SYNC_PREVIEW)->trigger();
  EXPECT_TRUE(pane->isHidden());
  EXPECT_FALSE(frame->Action(ID_VIEW_SYNC_PREVIEW)->isChecked());
  EXPECT_FALSE(QSettings().value(QStringLiteral("View/SyncPreview")).toBool());

  // The next start remembers it.
  app.reset();
  SetUp();
  pane = frame->findChild<CSyncPreview*>();
  EXPECT_TRUE(pane->isHidden());
  EXPECT_FALSE(frame->Action(ID_VIEW_SYNC_PREVIEW)->isChecked());
  frame->Action(ID_VIEW_SYNC_PREVIEW)->trigger();
  EXPECT_FALSE(pane->isHidden());
  EXPECT_TRUE(QSettings().value(QStringLiteral("View/SyncPreview")).toBool());
}

// The editor's mark on its own, in a text longer than the window.
class SungLineMarkTest : public AppFixture {};

TEST_F(SungLineMarkTest, AMarkMovedOutOfViewIsInItsPlaceWhenThatPlaceIsShown) {
  std::string lyrics;
  for (int i = 0; i < 400; ++i) lyrics += "[00:01.00]line " + std::to_string(i) + "\r\n";
  doc->SetLyrics(lyrics);
  QCoreApplication::processEvents();
  const auto markedBlock = [this] {
    const QList<QTextEdit::ExtraSelection> marks = view->extraSelections();
    return marks.isEmpty() ? -1 : marks.front().cursor.blockNumber();
  };
  // Each line is one block and one scroll step.
  const auto scrollTo = [this](int block) {
    view->verticalScrollBar()->setValue(block);
    view->viewport()->repaint();
  };
  scrollTo(300);
  ASSERT_EQ(view->cursorForPosition(QPoint(0, 0)).blockNumber(), 300);
  scrollTo(0);
  ASSERT_LT(view->cursorForPosition(QPoint(0, view->viewport()->height() - 1)).blockNumber(), 300);

  struct Row {
    const char* name;
    int from;
    int to;
    bool atOnce;  // the old or the new place is in view
    int shown;    // where the view goes afterwards
  };
  const Row rows[] = {
      {"within the view", 1, 2, true, 0},
      {"into the view", 300, 2, true, 0},
      {"out of the view", 2, 300, true, 300},
      {"out of view to out of view, shown where it was", 300, 310, false, 300},
      {"out of view to out of view, shown where it went", 300, 350, false, 350},
      {"taken away out of view", 300, -1, false, 300},
      {"put out of view", -1, 300, false, 300},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    scrollTo(std::max(row.from, 0));
    view->MarkSungLine(row.from);
    ASSERT_EQ(markedBlock(), row.from);
    scrollTo(0);
    view->MarkSungLine(row.to);
    if (row.atOnce) {
      EXPECT_EQ(markedBlock(), row.to);
    }
    scrollTo(row.shown);
    EXPECT_EQ(markedBlock(), row.to);
  }
}

}  // namespace
