/*
 * Runs CAudioAnalysis against songs made on the spot and checks the onsets, peaks, progress and
 * failure words it signals. A request usually goes through Run(), which connects the signals,
 * calls Analyse() and turns the event loop until a result or a failure lands in an Outcome. The
 * decoding is done by a separate probe program, so tests can swap in shell scripts that crash,
 * hang or print a chosen reply. Two tests keep one analysis object over several requests, to see
 * what it reuses and what it drops.
 */
#include "audio/audio_analysis.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/audio/event_loop_wait.h"
#include "tests/audio/hostile_media.h"
#include "tests/audio/media_fixtures.h"
#include "tests/audio/onset_audio.h"
#include "tests/audio/probe_folder_test.h"

namespace {

const QString kCrashed = QStringLiteral("解码这个文件时，解读它的程序崩溃了");

// What one request came to, and every progress said on the way.
struct Outcome {
  // Both this and the failure being empty means that the wait ran out without an answer.
  std::optional<CAudioAnalysis::SResult> ready;
  std::optional<QString> failure;
  std::vector<double> progress;
  bool Done() const { return ready.has_value() || failure.has_value(); }
};

class AudioAnalysisTest : public ProbeFolderTest {
 protected:
  static Outcome Run(CAudioAnalysis& analysis, const QString& path) {
    Outcome outcome;
    // Ends with this call and takes the connections with it. The analysis may live on for a
    // further request, and its signals would otherwise write into an Outcome that is gone.
    QObject context;
    QObject::connect(&analysis, &CAudioAnalysis::analysisReady, &context,
                     [&](const QString& got, const CAudioAnalysis::SResult& result) {
                       EXPECT_EQ(got, path);
                       outcome.ready = result;
                     });
    QObject::connect(&analysis, &CAudioAnalysis::analysisFailed, &context,
                     [&](const QString& got, const QString& reason) {
                       EXPECT_EQ(got, path);
                       outcome.failure = reason;
                     });
    QObject::connect(&analysis, &CAudioAnalysis::analysisProgress, &context,
                     [&](double fraction) { outcome.progress.push_back(fraction); });
    analysis.Analyse(path);
    // The wait's own result is dropped: after two minutes without an answer the Outcome stays
    // empty and the caller's assertion on it fails.
    RunEventLoopUntil([&] { return outcome.Done(); }, 120000);
    return outcome;
  }
  static Outcome Run(const QString& path,
                     const QString& program = QString::fromUtf8(VERSETTA_PROBE_PROGRAM),
                     int stallMs = CAudioAnalysis::kDefaultStallMs) {
    // A new analysis for each call, so nothing remembered from an earlier file at the same path
    // can answer.
    CAudioAnalysis analysis(program, stallMs);
    return Run(analysis, path);
  }
};

// Every true onset has one found within `toleranceMs`, and no onset is found away from them.
void ExpectOnsets(const std::vector<std::int64_t>& found, std::vector<std::int64_t> truth,
                  std::int64_t toleranceMs) {
  // With a tolerance of 15, a true onset at 500 is met by one found at 512 but not by one at 516.
  // Matches are not counted, so two found near the same true onset both pass.
  for (const std::int64_t at : truth) {
    const bool hit = std::any_of(found.begin(), found.end(),
                                 [&](std::int64_t f) { return std::llabs(f - at) <= toleranceMs; });
    EXPECT_TRUE(hit) << "no onset found near " << at;
  }
  // The other direction: without it, onsets found everywhere would pass the loop above.
  for (const std::int64_t f : found) {
    const bool near = std::any_of(truth.begin(), truth.end(), [&](std::int64_t at) {
      return std::llabs(f - at) <= toleranceMs;
    });
    EXPECT_TRUE(near) << "an onset found at " << f << " where none is";
  }
}

TEST_F(AudioAnalysisTest, FindsTheOnsetsOfBurstsAfterSilenceAndOverASteadyTone) {
  struct Row {
    const char* name;
    OnsetSong song;
  };
  const std::vector<Row> rows = {
      {"after silence, 44.1 kHz stereo", {}},
      {"over a steady tone, 44.1 kHz stereo", {.steadyTone = true}},
      {"after silence, 22.05 kHz mono", {.sampleRate = 22050, .channels = 1}},
      {"over a steady tone, 48 kHz", {.sampleRate = 48000, .steadyTone = true}},
      {"bursts close together", {.burstsMs = {300, 420, 560, 1500, 1590}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(WriteOnsetSong(NativePath("song.wav"), row.song));
    const Outcome outcome = Run(Path("song.wav"));
    ASSERT_TRUE(outcome.ready.has_value()) << outcome.failure.value_or(QString()).toStdString();
    std::vector<std::int64_t> truth = row.song.burstsMs;
    // The steady tone begins at the start of the song.
    if (row.song.steadyTone) truth.insert(truth.begin(), 0);
    ExpectOnsets(outcome.ready->onsets->Times(), truth, 15);
    EXPECT_NEAR(static_cast<double>(outcome.ready->peaks->DurationMs()),
                static_cast<double>(row.song.lengthMs), 10);
  }
}

// The peaks show the song as it sounds: loud where a burst is, silent between them.
TEST_F(AudioAnalysisTest, ThePeaksFollowTheSongAtTheirFixedResolution) {
  const OnsetSong song;
  ASSERT_TRUE(WriteOnsetSong(NativePath("song.wav"), song));
  const Outcome outcome = Run(Path("song.wav"));
  ASSERT_TRUE(outcome.ready.has_value()) << outcome.failure.value_or(QString()).toStdString();
  const CWaveformPeaks& peaks = *outcome.ready->peaks;
  // One finest peak stands for 10 ms, so a song of 6500 ms must give exactly 650.
  EXPECT_EQ(peaks.Finest().size(), static_cast<std::size_t>(song.lengthMs / 10));
  // One column per 10 ms around the first burst at 500 ms.
  const std::vector<CWaveformPeaks::Peak> columns = peaks.Columns(400, 700, 30);
  // The 300 ms from 400 to 700 in 30 columns make 10 ms each: columns 0 to 9 end at 500, where the
  // burst starts, and column 10 covers 500 to 510.
  for (int i = 0; i < 10; ++i) EXPECT_LT(columns[i].high - columns[i].low, 0.01) << i;
  EXPECT_GT(columns[10].high, 0.2);
  EXPECT_LT(columns[10].low, -0.2);
  // The progress ends whole.
  ASSERT_FALSE(outcome.progress.empty());
  EXPECT_EQ(outcome.progress.back(), 1.0);
}

TEST_F(AudioAnalysisTest, DecodesTheCompressedFormats) {
  ASSERT_TRUE(WriteOnsetSong(NativePath("song.wav"), {}));
  struct Row {
    const char* name;
    const char* encoder;
    // An MP3 starts with the encoder's delay (some 25 ms), which playback plays as well.
    std::int64_t toleranceMs;
  };
  const std::vector<Row> rows = {
      {"song.flac", "flacenc", 15},
      {"song.ogg", "vorbisenc ! oggmux", 15},
      {"song.mp3", "lamemp3enc ! id3v2mux", 40},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string error;
    ASSERT_TRUE(RunGstPipeline("filesrc location=" + GstQuoted(NativePath("song.wav")) +
                                   " ! wavparse ! audioconvert ! " + row.encoder +
                                   " ! filesink location=" + GstQuoted(NativePath(row.name)),
                               &error))
        << error;
    const Outcome outcome = Run(Path(row.name));
    ASSERT_TRUE(outcome.ready.has_value()) << outcome.failure.value_or(QString()).toStdString();
    ExpectOnsets(outcome.ready->onsets->Times(), OnsetSong().burstsMs, row.toleranceMs);
    // 60 ms of room, against 10 for WAV, as a codec may add padding at the ends of the song.
    EXPECT_NEAR(static_cast<double>(outcome.ready->peaks->DurationMs()), 6500.0, 60.0);
  }
}

TEST_F(AudioAnalysisTest, WhatGivesNoOutlineIsAMessageNeverAHang) {
  ASSERT_TRUE(WriteFileBytes(NativePath("nested.mp4"), DeeplyNestedMp4()));
  ASSERT_TRUE(WriteFileBytes(NativePath("bogus-ape.mp3"), Mp3WithBogusApeFooter()));
  ASSERT_TRUE(WriteFileBytes(NativePath("text.mp3"), std::string(4000, 'x')));
  ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.mp3")));
  ASSERT_EQ(mkfifo(NativePath("pipe.mp3").c_str(), 0600), 0);
  // A playlist naming a song that is right beside it: a playlist demuxer would go and decode it.
  ASSERT_TRUE(WriteOnsetSong(NativePath("song.wav"), {}));
  ASSERT_TRUE(WriteFileBytes(NativePath("list.mp3"),
                             "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:7\n"
                             "#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:6.5,\nsong.wav\n#EXT-X-ENDLIST\n"));
  struct Row {
    const char* name;
    QString words;
  };
  const std::vector<Row> rows = {
      {"nested.mp4", kCrashed},
      {"bogus-ape.mp3", kCrashed},
      {"text.mp3", QStringLiteral("无法解码这个文件")},
      {"folder.mp3", QStringLiteral("无法解码这个文件")},
      // Read, a pipe would wait for a writer for good.
      {"pipe.mp3", QStringLiteral("无法解码这个文件")},
      {"missing.mp3", QStringLiteral("无法解码这个文件")},
      {"list.mp3", QStringLiteral("本地文件以外")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Outcome outcome = Run(Path(row.name));
    // A hang shows here as well: Run() then returns an Outcome with neither a result nor a
    // failure.
    ASSERT_TRUE(outcome.failure.has_value());
    EXPECT_FALSE(outcome.ready.has_value());
    EXPECT_TRUE(outcome.failure->contains(row.words)) << outcome.failure->toStdString();
  }
}

// Stand-ins for the probe: one that dies half way, one that falls silent, one whose reply
// cannot be trusted.
TEST_F(AudioAnalysisTest, AProbeThatCrashesStallsOrLiesGivesAMessage) {
  // A valid opening: the version line, then 100 of 1000 done, which the loop below looks for as a
  // progress of 0.1.
  const std::string head = "printf 'versetta-analysis 1\\nprogress 100 1000\\n'\n";
  struct Row {
    const char* name;
    // Run by a shell. The sleep of 0.2 gives the first lines time to arrive as a piece of their
    // own and stays below the stall limit of 1000 ms. exec puts sleep in the shell's place, so
    // that ending the probe ends the sleep too.
    std::string body;
    QString words;
    // Whether the progress it reported before was shown; a reply that goes wrong in the
    // same piece as its progress shows none.
    bool progressShown;
  };
  // A result line without the closing end is not enough, whether the probe then hangs or exits. A
  // complete reply followed by exit 3 still counts as a crash, since the exit status is heeded
  // along with the text. Garbage is reported as such while the probe runs on, but as a crash if
  // the probe then dies.
  const std::vector<Row> rows = {
      {"crashes mid-analysis", head + "sleep 0.2\nkill -SEGV $$\n", kCrashed, true},
      {"stops reporting", head + "exec sleep 60\n", QStringLiteral("秒没有进展"), true},
      {"hangs after its result line",
       head + "sleep 0.2\nprintf 'peaks 10 1 AYD/fw==\\n'\nexec sleep 60\n",
       QStringLiteral("秒没有进展"), true},
      {"a hostile reply", head + "printf 'peaks 99999999 1 AAAA\\nend\\n'\n",
       QStringLiteral("无法识别"), false},
      {"garbage, then on and on", head + "sleep 0.2\necho garbage\nexec sleep 60\n",
       QStringLiteral("无法识别"), true},
      {"garbage, then a crash", head + "sleep 0.2\necho 'Bail out!'\nkill -ABRT $$\n", kCrashed,
       true},
      {"cut off", head + "printf 'peaks 10 1 AYD/fw==\\n'\n", QStringLiteral("没有给出完整的结果"),
       false},
      {"a whole reply but a failing exit", head + "printf 'error x\\nend\\n'\nexit 3\n", kCrashed,
       false},
  };
  ASSERT_TRUE(WriteOnsetSong(NativePath("song.wav"), {}));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString program = Script("stand-in", row.body);
    const Outcome outcome = Run(Path("song.wav"), program, 1000);
    ASSERT_TRUE(outcome.failure.has_value());
    EXPECT_TRUE(outcome.failure->contains(row.words)) << outcome.failure->toStdString();
    if (row.progressShown) {
      EXPECT_NE(std::find(outcome.progress.begin(), outcome.progress.end(), 0.1),
                outcome.progress.end());
    }
  }
}

TEST_F(AudioAnalysisTest, TheDecodeRunsWithTheProbesAddressSpaceLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs the address space unlimited";
#endif
  // The stand-in says what limit it runs under, as the reason of its failure.
  const QString program =
      Script("limits", "printf 'versetta-analysis 1\\nerror %s\\nend\\n' \"$(ulimit -v)\"\n");
  const Outcome outcome = Run(Path("song.wav"), program);
  ASSERT_TRUE(outcome.failure.has_value());
  // ulimit -v counts in units of 1024 bytes, hence the division. The number is looked for at the
  // end, as the message may put words of its own before the reason. Without a limit the script
  // would print "unlimited" and the check would fail.
  EXPECT_TRUE(outcome.failure->endsWith(QString::number(CAudioFileProbe::kMemoryLimitBytes / 1024)))
      << outcome.failure->toStdString();
}

TEST_F(AudioAnalysisTest, AFileIsDecodedOnceASessionUntilItChanges) {
  ASSERT_TRUE(WriteOnsetSong(NativePath("song.wav"), {}));
  // A probe that counts its runs and hands on to the real one.
  const QString program =
      Script("counting-probe", "echo run >> '" + NativePath("runs") +
                                   "'\nexec '" VERSETTA_PROBE_PROGRAM "' \"$@\"\n");
  const auto runs = [this] {
    QFile file(Path("runs"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
  };
  // One object serves the three requests, unlike in the tests above, so that the second can be
  // answered from the first.
  CAudioAnalysis analysis(program);
  ASSERT_TRUE(Run(analysis, Path("song.wav")).ready.has_value());
  const Outcome again = Run(analysis, Path("song.wav"));
  ASSERT_TRUE(again.ready.has_value());
  EXPECT_EQ(runs(), 1);
  EXPECT_EQ(analysis.Current().onsets, again.ready->onsets);
  // Rewritten with other bursts (and a later time): decoded again.
  ASSERT_TRUE(WriteOnsetSong(NativePath("song.wav"), {.burstsMs = {1000}}));
  // Access time 0 and modification time 2000000000, in seconds. The new song differs in its bursts
  // but not in length or format, so the time is set far ahead instead of leaving the change to the
  // clock's resolution.
  const struct utimbuf later { 0, 2000000000 };
  ASSERT_EQ(utime(NativePath("song.wav").c_str(), &later), 0);
  const Outcome changed = Run(analysis, Path("song.wav"));
  ASSERT_TRUE(changed.ready.has_value());
  EXPECT_EQ(runs(), 2);
  ExpectOnsets(changed.ready->onsets->Times(), {1000}, 15);
}

TEST_F(AudioAnalysisTest, ANewRequestDropsTheOneUnderWay) {
  ASSERT_TRUE(WriteOnsetSong(NativePath("first.wav"), {}));
  ASSERT_TRUE(WriteOnsetSong(NativePath("second.wav"), {.burstsMs = {800}}));
  CAudioAnalysis analysis(QString::fromUtf8(VERSETTA_PROBE_PROGRAM));
  std::vector<QString> readyFor;
  QObject::connect(
      &analysis, &CAudioAnalysis::analysisReady,
      [&](const QString& path, const CAudioAnalysis::SResult&) { readyFor.push_back(path); });
  analysis.Analyse(Path("first.wav"));
  // Called before the event loop turns, so the first request is still open at this point.
  analysis.Analyse(Path("second.wav"));
  RunEventLoopUntil([&] { return !readyFor.empty(); }, 60000);
  // Time for a late word about the first, which must not come.
  RunEventLoopUntil([] { return false; }, 300);
  // Equality with a list of one rules out both an answer for the first file and a repeated answer
  // for the second.
  ASSERT_EQ(readyFor, std::vector<QString>{Path("second.wav")});
  // Current() must belong to the second song too: its one burst is at 800 ms, while the first song
  // has one at 500.
  ExpectOnsets(analysis.Current().onsets->Times(), {800}, 15);
}

}  // namespace
