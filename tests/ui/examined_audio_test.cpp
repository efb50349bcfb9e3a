/*
 * Drives the editor window through choosing and playing audio while a separate probe process reads
 * the file first. A test puts its media into a temporary directory, scripts the open dialog's
 * answer and triggers the menu action, which returns while the probe is still running. In that gap
 * a test can type, press play or load other lyrics. It then waits for the examination to end and
 * reads the outcome from the recorded prompts, the text, the modified flag, the media path and the
 * play state.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "audio/playback_controller.h"
#include "tests/audio/fake_media_device.h"
#include "tests/audio/hostile_media.h"
#include "tests/audio/media_fixtures.h"
#include "tests/ui/app_fixture.h"
#include "text/file_name_codec.h"
#include "ui/command_ids.h"
#include "ui/header_bar.h"

// Every audio file the user names is examined by the probe process first; the window opens
// only what the probe survived, and a file that kills the probe leaves the editor as it was.
namespace {

// Tells a crash from other refusals, such as the time limit. It is looked for with contains(),
// since the prompt also carries a caption and the path.
const QString kCrashed = QStringLiteral("检查这个文件时，解读它的程序崩溃了");

class ExaminedAudioTest : public AppFixture {
 protected:
  QString Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
  std::string NativePath(const char* name) const {
    return EncodeFileName(Path(name)).toStdString();
  }
  // An ASSERT in here returns from this helper and not from the test, so callers look at
  // HasFatalFailure() before going on. A second call with the same name and another buffer count
  // puts a file of different length in place of the first.
  void MakeTone(const char* name, int buffers = 20) {
    std::string error;
    ASSERT_TRUE(RunGstPipeline(
        "audiotestsrc num-buffers=" + std::to_string(buffers) +
            " ! audioconvert ! wavenc ! filesink location=" + GstQuoted(NativePath(name)),
        &error))
        << error;
  }
  // The answer has to be in place before the trigger, since the dialog takes it while the action
  // runs and counts as cancelled without one. On return the examination may still be running, so
  // callers wait for it.
  void Choose(const QString& path) {
    prompts.openAnswers = {path};
    frame->Action(ID_FILE_OPEN_AUDIO)->trigger();
  }
  // Unsaved text, typed as the user types it.
  void TypeLyrics(const QString& text) {
    view->setFocus();
    QTest::keyClicks(view, text);
  }
  QString Header(int id) const { return frame->m_wndHeaderBar->GetDlgItemText(id); }

  QTemporaryDir m_dir;
};

struct HostileFile {
  const char* name;
  std::string bytes;
};

// Three rows hold the same bytes under different extensions, so the refusal cannot hang on how the
// name ends.
std::vector<HostileFile> HostileFiles() {
  return {
      {"nested.mp4", DeeplyNestedMp4()},
      {"nested.dat", DeeplyNestedMp4()},
      {"nested.mp3", DeeplyNestedMp4()},
      {"bogus-ape.mp3", Mp3WithBogusApeFooter()},
  };
}

TEST_F(ExaminedAudioTest, AFileThatCrashesTheProbeIsRefusedAndTheUnsavedTextLives) {
  // A good choice comes first, so that each refusal below has an earlier path to leave standing.
  MakeTone("earlier.wav");
  if (HasFatalFailure()) return;
  Choose(Path("earlier.wav"));
  ASSERT_TRUE(WaitForExamination());
  ASSERT_EQ(view->MediaPath(), Path("earlier.wav"));
  TypeLyrics(QStringLiteral("first line"));
  ASSERT_TRUE(doc->IsModified());
  const std::string text = view->GetWindowText();

  for (const HostileFile& file : HostileFiles()) {
    SCOPED_TRACE(file.name);
    ASSERT_TRUE(WriteFileBytes(NativePath(file.name), file.bytes));
    // Cleared each round, because the count below must be exactly one for this file alone.
    prompts.errors.clear();
    Choose(Path(file.name));
    EXPECT_TRUE(view->IsExaminingMedia());
    ASSERT_TRUE(WaitForExamination());
    ASSERT_EQ(prompts.errors.size(), 1);
    // FakePrompts joins caption and text with '|', so the expected start holds both, then the full
    // path of the refused file.
    EXPECT_TRUE(prompts.errors[0].startsWith(
        QStringLiteral("出错了|没有打开音频文件“%1”。\n\n").arg(Path(file.name))))
        << prompts.errors[0].toStdString();
    EXPECT_TRUE(prompts.errors[0].contains(kCrashed)) << prompts.errors[0].toStdString();
    EXPECT_EQ(view->GetWindowText(), text);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(view->MediaPath(), Path("earlier.wav")) << "the earlier choice stands";
    EXPECT_EQ(Header(IDC_TITLE), QString());
  }
  // Still the same editor, taking keys and playing the file chosen before.
  TypeLyrics(QStringLiteral(" and more"));
  EXPECT_EQ(view->GetWindowText(), text + " and more");
  frame->Action(ID_PLAY_PLAY)->trigger();
  // Opening for playback also finishes after the action has returned, so the state is read after
  // this wait.
  ASSERT_TRUE(WaitForOpen());
  EXPECT_EQ(view->Playback().GetPlayState(), CPlaybackController::Playing);
  frame->Action(ID_PLAY_STOP)->trigger();
}

TEST_F(ExaminedAudioTest, AFileThatCrashesTheProbeGivenWithMAtStartUpIsRefused) {
  for (const HostileFile& file : HostileFiles()) {
    SCOPED_TRACE(file.name);
    ASSERT_TRUE(WriteFileBytes(NativePath(file.name), file.bytes));
    prompts.errors.clear();
    // Each round needs a fresh program: the text expected below is "still here" once, though the
    // round before typed it too.
    StartProgramWith({}, {QStringLiteral("-m"), Path(file.name)});
    // Checked before the wait, so the window has to be up without the probe's answer.
    ASSERT_TRUE(frame->isVisible());
    ASSERT_TRUE(WaitForExamination());
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains(kCrashed)) << prompts.errors[0].toStdString();
    EXPECT_TRUE(view->MediaPath().isEmpty());
    EXPECT_FALSE(doc->IsModified());
    TypeLyrics(QStringLiteral("still here"));
    EXPECT_EQ(view->GetWindowText(), "still here");
    // F4 has nothing to open.
    frame->Action(ID_PLAY_PLAY)->trigger();
    EXPECT_EQ(view->Playback().GetPlayState(), CPlaybackController::Stopped);
  }
}

// A probe that never answers: the window goes on taking keys, F4 waits for the probe, and the
// time limit refuses the file.
TEST_F(ExaminedAudioTest, AProbeThatHangsRunsOutOfTimeWhileTheEditorGoesOn) {
  const QString program = Path("hanging-probe");
  // exec puts sleep in the place of the shell, so the process that was started is itself the one
  // that hangs, and killing it leaves no child behind.
  ASSERT_TRUE(WriteFileBytes(EncodeFileName(program).toStdString(), "#!/bin/sh\nexec sleep 60\n"));
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  MakeTone("song.wav");
  if (HasFatalFailure()) return;
  // The limit of 1500 ms runs out long before the 60 seconds of sleep, and the message below must
  // give it as 1.5 seconds.
  StartProgramWith({.probeProgram = program, .probeTimeoutMs = 1500});
  TypeLyrics(QStringLiteral("typed"));
  Choose(Path("song.wav"));
  EXPECT_TRUE(view->IsExaminingMedia());
  EXPECT_EQ(frame->GetMessageText(), QStringLiteral("正在检查音频文件“song.wav”……"));
  TypeLyrics(QStringLiteral(" while it is examined"));
  // This press comes while the probe hangs. It must not start playback now, nor after the refusal,
  // which is why the state is checked again at the end.
  frame->Action(ID_PLAY_PLAY)->trigger();
  EXPECT_EQ(view->Playback().GetPlayState(), CPlaybackController::Stopped);
  ASSERT_TRUE(WaitForExamination());
  ASSERT_EQ(prompts.errors.size(), 1);
  EXPECT_TRUE(prompts.errors[0].contains(QStringLiteral("检查这个文件超过了 1.5 秒还没有结束")))
      << prompts.errors[0].toStdString();
  EXPECT_EQ(view->GetWindowText(), "typed while it is examined");
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(view->MediaPath().isEmpty());
  EXPECT_EQ(view->Playback().GetPlayState(), CPlaybackController::Stopped);
}

// The tags come with the probe's answer; by then the header may belong to another file.
TEST_F(ExaminedAudioTest, TagsGoOnlyIntoTheHeaderOfTheLyricsTheyWereChosenFor) {
  // The title's quotes are escaped twice: once for C++ and once for the pipeline text, where the
  // tag list is itself a quoted value.
  std::string error;
  ASSERT_TRUE(
      RunGstPipeline("audiotestsrc num-buffers=20 ! audioconvert ! "
                     "taginject tags=\"title=\\\"红豆\\\"\" ! vorbisenc ! oggmux ! "
                     "filesink location=" +
                         GstQuoted(NativePath("song.ogg")),
                     &error))
      << error;
  ASSERT_TRUE(WriteFileBytes(NativePath("other.lrc"), "[00:01.00]other\r\n"));
  Choose(Path("song.ogg"));
  ASSERT_TRUE(WaitForExamination());
  EXPECT_EQ(Header(IDC_TITLE), QStringLiteral("红豆"));

  StartProgram();
  Choose(Path("song.ogg"));
  // Read between the choice and the wait, so the answer finds other lyrics open. The audio path is
  // still taken; the title is held back and the document stays unmodified.
  doc->ReadLyricsFile(Path("other.lrc"));
  ASSERT_TRUE(WaitForExamination());
  EXPECT_EQ(view->MediaPath(), Path("song.ogg"));
  EXPECT_EQ(Header(IDC_TITLE), QString());
  EXPECT_FALSE(doc->IsModified());
}

// What plays is what the probe examined: F4 on a file that changed since examines it again,
// and a start pressed while the probe runs waits for it.
TEST_F(ExaminedAudioTest, F4OpensOnlyWhatTheProbeExaminedAsItIsNow) {
  auto owned = std::make_unique<CFakeMediaDevice>();
  // The program takes ownership of the device below; this plain pointer is kept to read the
  // recorded calls and is good only while that program holds the device.
  CFakeMediaDevice* player = owned.get();
  StartProgram(std::move(owned));
  MakeTone("song.wav");
  if (HasFatalFailure()) return;
  const std::string opened = "Open " + NativePath("song.wav");
  const auto opens = [&] {
    return std::count(player->vecCalls.begin(), player->vecCalls.end(), opened);
  };

  Choose(Path("song.wav"));
  frame->Action(ID_PLAY_PLAY)->trigger();
  EXPECT_EQ(opens(), 0) << "not before the probe came back";
  ASSERT_TRUE(WaitForExamination());
  // Play is not triggered again: the press made during the examination is what opens the file, and
  // it does so once.
  EXPECT_EQ(opens(), 1);
  EXPECT_EQ(view->Playback().GetPlayState(), CPlaybackController::Playing);
  frame->Action(ID_PLAY_STOP)->trigger();

  // Another harmless file in its place: examined again, then played.
  MakeTone("song.wav", 40);
  if (HasFatalFailure()) return;
  frame->Action(ID_PLAY_PLAY)->trigger();
  // The path is the same as before, so it is the changed content that has to set off a new
  // examination. The count of opens stays at 1 until it ends.
  EXPECT_TRUE(view->IsExaminingMedia());
  EXPECT_EQ(opens(), 1);
  ASSERT_TRUE(WaitForExamination());
  EXPECT_EQ(opens(), 2);
  frame->Action(ID_PLAY_STOP)->trigger();

  // A hostile file in its place: refused, never opened here.
  ASSERT_TRUE(WriteFileBytes(NativePath("song.wav"), Mp3WithBogusApeFooter()));
  frame->Action(ID_PLAY_PLAY)->trigger();
  ASSERT_TRUE(WaitForExamination());
  EXPECT_EQ(opens(), 2);
  EXPECT_EQ(view->Playback().GetPlayState(), CPlaybackController::Stopped);
  // The errors were not cleared in this test, so a single entry also shows that the two harmless
  // files raised none.
  ASSERT_EQ(prompts.errors.size(), 1);
  EXPECT_TRUE(prompts.errors[0].contains(kCrashed)) << prompts.errors[0].toStdString();
}

}  // namespace
