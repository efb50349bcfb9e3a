#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "audio/playback_controller.h"
#include "core/time_tag_scanner.h"
#include "document/editor_bytes.h"
#include "tests/audio/fake_media_device.h"
#include "tests/audio/onset_audio.h"
#include "tests/ui/app_fixture.h"
#include "text/file_name_codec.h"
#include "ui/command_ids.h"
#include "ui/reaction_offset_setting.h"

// Tags snapped to the onsets of a song made at test time: bursts at known times after silence,
// decoded by the real probe, with the presses timed by a scripted player.
namespace {

const std::vector<std::int64_t> kBursts = {500, 1237, 1974, 2621, 3358, 4005, 4742, 5479};

class OnsetSnapTest : public AppFixture {
 protected:
  void SetUp() override {
    QSettings().remove(QStringLiteral("Tagging/AutoSnapToOnsets"));
    device = StartOnScriptedPlayer();
    const QString song = m_dir.filePath(QStringLiteral("song.wav"));
    ASSERT_TRUE(WriteOnsetSong(EncodeFileName(song).toStdString(), {.burstsMs = kBursts}));
    view->SelectMedia(song);
    ASSERT_TRUE(RunEventLoopUntil(
        [this] { return !view->IsExaminingMedia() && !view->Analysis().IsBusy(); }, 60000));
    ASSERT_NE(view->Analysis().Current().onsets, nullptr);
  }
  void TearDown() override {
    AppFixture::TearDown();
    QSettings().remove(QStringLiteral("Tagging/AutoSnapToOnsets"));
    QSettings().remove(QString::fromLatin1(CReactionOffsetSetting::kSettingsKey));
  }
  void SetText(const std::string& text) {
    doc->SetLyrics(text);
    QApplication::processEvents();
  }
  void Press(int id, std::uint32_t positionMs = 0) {
    device->nPosition = positionMs;
    frame->Action(id)->trigger();
  }
  std::vector<std::int64_t> TagTimes() const {
    std::vector<std::int64_t> times;
    for (const TimeTagMatch& tag : FindTimeTags(view->GetWindowText(), TextEncodingKind::Gbk)) {
      times.push_back(tag.ms);
    }
    return times;
  }

  CFakeMediaDevice* device = nullptr;
  QTemporaryDir m_dir;
};

TEST_F(OnsetSnapTest, TheSelectionsTagsGoToTheirOnsetsInOneStepThatF9AndUndoTakeBack) {
  // Pressed by ear: early, late and, on the fourth line, nowhere near an onset.
  const std::string text =
      "[00:00.40]one\r\n[00:01.34]two<00:01.90>three\r\n[00:03.00]far\r\n[00:03.30]four";
  SetText(text);
  // The selection reaches from inside the first line's tag into the third line.
  view->SetSel(3, text.find("far"));
  Press(ID_TAG_SNAP_TO_ONSETS);
  const std::vector<std::int64_t> times = TagTimes();
  ASSERT_EQ(times.size(), 5U);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(times[i], kBursts[i], 15) << i;
  EXPECT_EQ(times[3], 3000) << "no onset within 150 ms";
  EXPECT_EQ(times[4], 3300) << "outside the selection";
  EXPECT_EQ(frame->GetMessageText(),
            QStringLiteral("对齐到起音：3 个时间标签移到了起音上，1 个留在原处。"));
  EXPECT_TRUE(doc->IsModified());
  // The selection still holds what it held.
  const QTextCursor selection = view->textCursor();
  EXPECT_EQ(view->Bytes().IndexFromPosition(selection.selectionStart()), 3U);
  EXPECT_EQ(view->Bytes().IndexFromPosition(selection.selectionEnd()), text.find("far"));
  // Each tag kept its brackets.
  const std::string snapped = view->GetWindowText();
  EXPECT_NE(snapped.find("]two<"), std::string::npos);

  Press(ID_TAG_TAKE_BACK);
  EXPECT_EQ(view->GetWindowText(), text);

  view->SetSel(3, text.find("far"));
  Press(ID_TAG_SNAP_TO_ONSETS);
  EXPECT_EQ(view->GetWindowText(), snapped);
  Press(ID_EDIT_UNDO);
  EXPECT_EQ(view->GetWindowText(), text);
}

TEST_F(OnsetSnapTest, WithoutASelectionTheCaretsLineAlone) {
  const std::string text = "[00:00.40]one\r\n[00:01.34]two\r\n[00:03.00]three";
  SetText(text);
  view->SetSel(text.find("two"), text.find("two"));
  // From the menu, by its access key: the status bar keeps what the command said once the
  // menu has closed.
  QMenu* tagMenu = frame->Menus().at(2);
  tagMenu->popup(frame->mapToGlobal(QPoint(10, 10)));
  QTest::keyClick(tagMenu, Qt::Key_N);
  QCoreApplication::processEvents();
  EXPECT_FALSE(tagMenu->isVisible());
  EXPECT_EQ(TagTimes(), (std::vector<std::int64_t>{400, 1240, 3000}));
  EXPECT_EQ(frame->GetMessageText(),
            QStringLiteral("对齐到起音：1 个时间标签移到了起音上，0 个留在原处。"));
  // A line none of whose tags moves is no step for F9 to take back.
  view->SetSel(text.size(), text.size());
  Press(ID_TAG_SNAP_TO_ONSETS);
  EXPECT_EQ(frame->TagCommands().TagPressCount(), 1U);
}

TEST_F(OnsetSnapTest, PressesSnapAutomaticallyOnceTheReactionOffsetIsOff) {
  QAction* autoSnap = frame->Action(ID_TAG_AUTO_SNAP_TO_ONSETS);
  EXPECT_FALSE(autoSnap->isChecked()) << "off by default";
  autoSnap->trigger();
  EXPECT_TRUE(autoSnap->isChecked());
  EXPECT_TRUE(QSettings().value(QStringLiteral("Tagging/AutoSnapToOnsets")).toBool());
  view->ReactionOffset().SetValue(100);

  SetText("a\r\nb\r\nc\r\nd\r\ne");
  view->SetSel(0, 0);
  frame->Action(ID_PLAY_PLAY)->trigger();
  ASSERT_EQ(view->Playback().GetPlayState(), CPlaybackController::Playing);
  // Less the offset: 60 ms after the first onset, 79 before the second, 96 after the third
  // (too far), and Shift+F1 on the fourth line 50 ms before the fourth onset.
  Press(ID_TAG_ADD, 500 + 60 + 100);
  Press(ID_TAG_ADD, 1237 - 79 + 100);
  Press(ID_TAG_ADD, 1974 + 96 + 100);
  Press(ID_TAG_REPLACE, 2621 - 50 + 100);
  const std::vector<std::int64_t> times = TagTimes();
  ASSERT_EQ(times.size(), 4U);
  EXPECT_NEAR(times[0], 500, 15);
  EXPECT_NEAR(times[1], 1237, 15);
  EXPECT_EQ(times[2], 2070);
  EXPECT_NEAR(times[3], 2621, 15);
  Press(ID_TAG_TAKE_BACK);
  EXPECT_EQ(TagTimes().size(), 3U);

  // Off again: the press is written as it came.
  autoSnap->trigger();
  EXPECT_FALSE(autoSnap->isChecked());
  Press(ID_TAG_ADD, 3358 + 32 + 100);
  EXPECT_EQ(TagTimes().back(), 3390);
  frame->Action(ID_PLAY_STOP)->trigger();
}

// Before the song is decoded there is nothing to snap to; the command says so and changes
// nothing.
using OnsetSnapWithoutSongTest = AppFixture;

TEST_F(OnsetSnapWithoutSongTest, SaysThereAreNoOnsetsYet) {
  doc->SetLyrics("[00:01.00]x");
  frame->Action(ID_TAG_SNAP_TO_ONSETS)->trigger();
  EXPECT_EQ(view->GetWindowText(), "[00:01.00]x");
  EXPECT_EQ(frame->GetMessageText(), QStringLiteral("没有可以对齐的起音：请先打开歌曲文件。"));
}

// A probe that examines the song but dies decoding it: the song is still the one that plays,
// the strip's owner is told why, no box interrupts the user, and the snap says it cannot.
TEST_F(OnsetSnapWithoutSongTest, ASongWhoseDecodeKillsTheProbeLeavesTheWindowAsItWas) {
  QTemporaryDir dir;
  const QString program = dir.filePath(QStringLiteral("probe"));
  QFile script(program);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write(
      "#!/bin/sh\nif [ \"$1\" = --analyse ]; then\n"
      "  printf 'versetta-analysis 1\\nprogress 10 6500\\n'; sleep 0.2; kill -SEGV $$\nfi\n"
      "exec '" +
      QFile::encodeName(CAudioFileProbe::ProgramBesideExecutable()) + "' \"$@\"\n");
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  StartProgramWith({.probeProgram = program});
  const QString song = dir.filePath(QStringLiteral("song.wav"));
  ASSERT_TRUE(WriteOnsetSong(EncodeFileName(song).toStdString(), {}));
  std::optional<QString> failure;
  QObject::connect(&view->Analysis(), &CAudioAnalysis::analysisFailed,
                   [&](const QString& path, const QString& reason) {
                     EXPECT_EQ(path, song);
                     failure = reason;
                   });
  doc->SetLyrics("[00:01.00]x");
  view->SelectMedia(song);
  ASSERT_TRUE(RunEventLoopUntil([&] { return failure.has_value(); }, 60000));
  EXPECT_TRUE(failure->contains(QStringLiteral("崩溃"))) << failure->toStdString();
  EXPECT_EQ(view->MediaPath(), song);
  EXPECT_TRUE(prompts.errors.isEmpty());
  frame->Action(ID_TAG_SNAP_TO_ONSETS)->trigger();
  EXPECT_EQ(view->GetWindowText(), "[00:01.00]x");
  EXPECT_EQ(frame->GetMessageText(), QStringLiteral("这首歌没能解码，没有可以对齐的起音。"));
}

}  // namespace
