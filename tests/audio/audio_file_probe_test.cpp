/*
 * Checks how CAudioFileProbe has a separate program examine an audio file, so that a file which
 * brings down GStreamer or TagLib costs just that program. The fixture's Examine() makes a probe
 * object, sends one request and runs the event loop until the signal brings an Outcome. That
 * Outcome holds either a report, even for a file that is missing or cannot be played, or a refusal
 * text when the program crashed, hung, said too little or was not found. Scripts take the
 * program's place where the misbehaviour has to be exact.
 */
#include "audio/audio_file_probe.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/audio/event_loop_wait.h"
#include "tests/audio/hostile_media.h"
#include "tests/audio/media_fixtures.h"
#include "tests/audio/probe_folder_test.h"
#include "text/file_name_codec.h"

namespace {

using Outcome = CAudioFileProbe::SOutcome;

const QString kCrashed = QStringLiteral("检查这个文件时，解读它的程序崩溃了");

class AudioFileProbeTest : public ProbeFolderTest {
 protected:
  static std::optional<Outcome> Examine(
      const QString& path, const QString& program = QString::fromUtf8(VERSETTA_PROBE_PROGRAM),
      int timeoutMs = CAudioFileProbe::kDefaultTimeoutMs) {
    CAudioFileProbe probe(program, timeoutMs);
    std::optional<Outcome> outcome;
    QObject::connect(&probe, &CAudioFileProbe::examined,
                     [&](const Outcome& got) { outcome = got; });
    probe.Examine(path);
    // An empty optional means no answer within a minute. A refusal differs from that: it is an
    // answer too.
    RunEventLoopUntil([&] { return outcome.has_value(); }, 60000);
    return outcome;
  }
};

// Each of these takes a process down inside GStreamer or TagLib, whatever its name says.
TEST_F(AudioFileProbeTest, AFileThatCrashesTheProbeIsRefused) {
  struct Row {
    const char* file;
    std::string bytes;
  };
  // The nested bytes come under three names, so a check that went by the ending would not catch
  // them all.
  const std::vector<Row> rows = {
      {"nested.mp4", DeeplyNestedMp4()},
      {"nested.dat", DeeplyNestedMp4()},
      {"nested.mp3", DeeplyNestedMp4()},
      {"bogus-ape.mp3", Mp3WithBogusApeFooter()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    ASSERT_TRUE(WriteFileBytes(NativePath(row.file), row.bytes));
    const std::optional<Outcome> outcome = Examine(Path(row.file));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->strPath, Path(row.file));
    EXPECT_FALSE(outcome->report.has_value());
    EXPECT_TRUE(outcome->strRefusal.startsWith(kCrashed)) << outcome->strRefusal.toStdString();
  }
}

TEST_F(AudioFileProbeTest, AFileItSurvivesComesBackWithWhatPlaybackAndTheTagsSay) {
  std::string error;
  ASSERT_TRUE(
      RunGstPipeline("audiotestsrc num-buffers=50 ! audioconvert ! "
                     "taginject tags=\"artist=\\\"王菲\\\",title=\\\"红豆\\\"\" ! "
                     "vorbisenc ! oggmux ! filesink location=" +
                         GstQuoted(NativePath("红豆.ogg")),
                     &error))
      << error;
  ASSERT_TRUE(WriteFileBytes(NativePath("text.mp3"), "just some words\n"));
  struct Row {
    const char* file;
    bool bPlays;
    CAudioTagReader::EFailure tagFailure;
    QString artist, title;
  };
  const std::vector<Row> rows = {
      {"红豆.ogg", true, CAudioTagReader::EFailure::None, "王菲", "红豆"},
      {"text.mp3", false, CAudioTagReader::EFailure::None, "", ""},
      {"missing.mp3", false, CAudioTagReader::EFailure::Missing, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    const std::optional<Outcome> outcome = Examine(Path(row.file));
    ASSERT_TRUE(outcome.has_value());
    ASSERT_TRUE(outcome->report.has_value()) << outcome->strRefusal.toStdString();
    const CMediaProbeReport& report = *outcome->report;
    // A file that does not play still yields a report; the refusal is kept for a program that
    // failed. An empty open error is what says that the file plays.
    EXPECT_EQ(report.strOpenError.empty(), row.bPlays) << report.strOpenError;
    // 50 buffers of 1024 samples at 44.1 kHz
    if (row.bPlays) {
      // 50 x 1024 = 51200 samples, and 51200 / 44100 s is 1161 ms, with 30 ms of room for what the
      // codec adds.
      EXPECT_NEAR(report.nLengthMs, 1161, 30);
    }
    EXPECT_EQ(report.tagFailure, row.tagFailure);
    EXPECT_EQ(report.tags.artist, row.artist);
    EXPECT_EQ(report.tags.title, row.title);
    EXPECT_EQ(outcome->stamp, CAudioFileProbe::StampOf(Path(row.file)));
  }

  // A name that is no UTF-8 reaches the probe by its own bytes.
  const QByteArray rawName = QFile::encodeName(m_dir.path()) + "/\xB8\xE8\xFF.ogg";
  // The byte FF cannot occur in UTF-8, so the new name has no plain QString form. The guard below
  // keeps a pointer into rawName, which is declared earlier and so outlives it.
  ASSERT_EQ(::rename(NativePath("红豆.ogg").c_str(), rawName.constData()), 0);
  // QTemporaryDir cannot reach it by that name to remove it.
  const std::unique_ptr<const char, void (*)(const char*)> removeRaw(
      rawName.constData(), [](const char* name) { std::remove(name); });
  // The decoded string has to lead back to the same bytes; a lossy one would name a file that is
  // not there.
  const std::optional<Outcome> outcome = Examine(DecodeFileName(rawName));
  ASSERT_TRUE(outcome.has_value());
  ASSERT_TRUE(outcome->report.has_value()) << outcome->strRefusal.toStdString();
  EXPECT_EQ(outcome->report->strOpenError, "");
  EXPECT_EQ(outcome->report->tags.title, QStringLiteral("红豆"));
  EXPECT_NE(outcome->stamp, CAudioFileProbe::SStamp{});
}

// Stand-ins for the probe that misbehave; each refusal says what happened.
TEST_F(AudioFileProbeTest, AProbeThatHangsCrashesOrSaysTooLittleIsARefusal) {
  ASSERT_TRUE(WriteFileBytes(NativePath("song.mp3"), "x"));
  struct Row {
    const char* name;
    QString program;
    // Short for the row that hangs: 500 ms, which the refusal then names as 0.5 s. The other
    // scripts end by themselves well before 10000.
    int timeoutMs;
    QString refusal;
  };
  // The script that hangs writes its process number beside its second argument, here song.mp3,
  // giving song.mp3.pid. exec keeps that number, so it is the sleeping process that is looked for
  // at the end.
  const std::vector<Row> rows = {
      {"hangs", Script("hangs", "echo $$ > \"$2.pid\"\nexec sleep 60\n"), 500,
       QStringLiteral("检查这个文件超过了 0.5 秒还没有结束")},
      {"aborts", Script("aborts", "kill -ABRT $$\n"), 10000, kCrashed},
      {"fails", Script("fails", "exit 3\n"), 10000, kCrashed},
      {"stops halfway", Script("halfway", "printf 'versetta-probe 1\\nlength-ms 5\\n'\n"), 10000,
       QStringLiteral("检查这个文件的程序没有给出完整的结果")},
      {"is missing", Path("no-such-probe"), 10000,
       QStringLiteral("找不到检查音频文件的程序“%1”").arg(Path("no-such-probe"))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<Outcome> outcome = Examine(Path("song.mp3"), row.program, row.timeoutMs);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->report.has_value());
    EXPECT_TRUE(outcome->strRefusal.startsWith(row.refusal)) << outcome->strRefusal.toStdString();
  }
  // The probe that hung is gone, not left running.
  QFile pidFile(Path("song.mp3.pid"));
  ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
  const pid_t pid = pidFile.readAll().trimmed().toInt();
  // Text that is no number gives 0, and kill() with 0 would address the test's own process group.
  ASSERT_GT(pid, 0);
  // Signal 0 just asks whether the process exists. One that was killed but not yet waited for
  // would still exist, so ESRCH shows that it was reaped as well.
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

TEST_F(AudioFileProbeTest, TheProbeRunsWithItsAddressSpaceLimited) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs the address space unlimited";
#endif
  const QString program =
      Script("limits", "printf 'versetta-probe 1\\nopen-error %s\\nend\\n' \"$(ulimit -v)\"\n");
  const std::optional<Outcome> outcome = Examine(Path("song.mp3"), program);
  ASSERT_TRUE(outcome.has_value());
  ASSERT_TRUE(outcome->report.has_value()) << outcome->strRefusal.toStdString();
  // ulimit -v prints units of 1024 bytes; the open error is merely the field that carries the text
  // back whole.
  EXPECT_EQ(outcome->report->strOpenError,
            std::to_string(CAudioFileProbe::kMemoryLimitBytes / 1024));
}

// Only the last choice counts: the answer for one given up on never comes.
TEST_F(AudioFileProbeTest, ANewRequestDropsTheOneUnderWay) {
  // The second of sleep keeps the first probe running when the next request comes.
  const QString program = Script("slow", "sleep 1\nprintf 'versetta-probe 1\\nend\\n'\n");
  CAudioFileProbe probe(program);
  std::vector<QString> answered;
  QObject::connect(&probe, &CAudioFileProbe::examined,
                   [&](const Outcome& got) { answered.push_back(got.strPath); });
  probe.Examine(Path("first.mp3"));
  probe.Examine(Path("second.mp3"));
  EXPECT_TRUE(probe.IsBusy());
  ASSERT_TRUE(RunEventLoopUntil([&] { return !probe.IsBusy(); }, 20000));
  EXPECT_EQ(answered, std::vector<QString>{Path("second.mp3")});
}

}  // namespace
