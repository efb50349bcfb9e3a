#include "audio/gst_media_device.h"

#include "audio/playback_controller.h"
#include "tests/audio/event_loop_wait.h"
#include "tests/audio/fake_playback_host.h"
#include "tests/audio/media_fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <libintl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Under the leak checker: the MPEG video encoder that makes the .mpg fixtures never frees its
// frames, and glib keeps its interned strings and what its library constructor allocated for
// the life of the process. None of it is ours. The full unwinder is needed to tell these apart
// from a leak of our own that glib allocated for us.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libmpeg2encpp\nleak:libmjpegutils\nleak:_dl_init\nleak:g_intern_string\n";
}

namespace {

using Clock = std::chrono::steady_clock;
using Item = MediaDevice::StatusItem;

constexpr std::uint32_t kClipMs = 2000;
// Room for what containers and codecs add around the audio (encoder delay, ASF preroll).
constexpr std::uint32_t kLengthBelow = 100;
constexpr std::uint32_t kLengthAbove = 150;
// How far the position may stray from the wall clock. Generous: this checks that it follows
// the clock, not how fast anything is.
constexpr int kClockSlackMs = 150;

int ElapsedMs(Clock::time_point since) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) {
      m_old = old;
    }
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

// The files the tests play, each made in a private folder the first time a test asks for it.
class MediaSet {
 public:
  std::string Path(const std::string& name) const {
    return QDir(m_dir.path()).filePath(QString::fromStdString(name)).toStdString();
  }

  // The path of a made file; fails the test when it could not be made.
  std::string Made(const std::string& name) {
    if (!m_made.contains(name)) {
      std::string error;
      if (!Make(name, &error)) {
        ADD_FAILURE() << "could not make " << name << ": " << error;
        return {};
      }
      m_made[name] = Path(name);
    }
    return m_made[name];
  }

 private:
  bool Make(const std::string& name, std::string* error) {
    const auto tone = [](std::uint32_t ms) {
      return "audiotestsrc num-buffers=" + std::to_string(ms / 100) +
             " samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2 ! audioconvert";
    };
    const std::string clip = tone(kClipMs);
    const std::string video =
        "videotestsrc num-buffers=50 ! video/x-raw,width=352,height=288,framerate=25/1 ! "
        "videoconvert";
    const std::string out = "filesink location=" + GstQuoted(Path(name));
    const std::map<std::string, std::string> pipelines = {
        {"tone12.wav", tone(12000) + " ! wavenc ! " + out},
        {"tone3.mp3", tone(3000) + " ! lamemp3enc ! " + out},
        {"clip.wav", clip + " ! wavenc ! " + out},
        // No Xing header: the length has to be found by reading the frames.
        {"clip.mp3", clip + " ! lamemp3enc ! " + out},
        {"xing.mp3", clip + " ! lamemp3enc ! xingmux ! " + out},
        {"clip.wma", clip + " ! avenc_wmav2 ! asfmux ! " + out},
        {"clip.asf", clip + " ! avenc_wmav2 ! asfmux ! " + out},
        {"clip.wmv", "asfmux name=m ! " + out + " " + clip + " ! avenc_wmav2 ! m. " + video +
                         " ! avenc_wmv2 ! m."},
        {"clip.avi",
         "avimux name=m ! " + out + " " + clip + " ! lamemp3enc ! m. " + video + " ! jpegenc ! m."},
        {"silent.avi", "avimux name=m ! " + out + " " + video + " ! jpegenc ! m."},
        {"clip.mpg", "avmux_mpeg name=m ! " + out + " " + clip + " ! avenc_mp2 ! m. " + video +
                         " ! mpeg2enc format=0 ! m."},
        {"clip.mpeg", "avmux_mpeg name=m ! " + out + " " + clip + " ! avenc_mp2 ! m. " + video +
                          " ! mpeg2enc format=0 ! m."},
    };
    if (const auto pipeline = pipelines.find(name); pipeline != pipelines.end()) {
      return RunGstPipeline(pipeline->second, error);
    }
    *error = "could not write it";
    if (name == "clip.dat") {
      const std::string program = Made("clip.mpg");
      return !program.empty() && WriteCdxaFile(program, Path(name));
    }
    if (name == "clip.mid" || name == "clip.midi") {
      return WriteMidiFile(Path(name), 4, kClipMs / 4);
    }
    if (name == "corrupt.mp3") {
      std::ofstream(Path(name)) << "These are lyrics, not audio.\n";
      return true;
    }
    *error = "no recipe";
    return false;
  }

  QTemporaryDir m_dir;
  std::map<std::string, std::string> m_made;
};

MediaSet& Media() {
  static MediaSet media;
  return media;
}

std::string MediaPath(const std::string& name) { return Media().Made(name); }

// Plays from the start and checks, for `windowMs`, that the position moves with the clock.
void ExpectPositionFollowsTheClock(CGstMediaDevice& device, std::uint32_t length, int windowMs) {
  const auto played = Clock::now();
  ASSERT_EQ(device.PlayFromTo(0, length), 0);
  // The first samples take a moment to reach the sink.
  SleepMs(200);
  const auto start = Clock::now();
  const std::uint32_t first = device.Status(Item::Position);
  EXPECT_LE(first, static_cast<std::uint32_t>(ElapsedMs(played) + 20));
  EXPECT_GE(static_cast<int>(first), ElapsedMs(played) - 250);
  std::uint32_t last = first;
  while (ElapsedMs(start) < windowMs) {
    SleepMs(20);
    const std::uint32_t now = device.Status(Item::Position);
    const int elapsed = ElapsedMs(start);
    EXPECT_GE(now, last) << "the position went back";
    EXPECT_NEAR(static_cast<int>(now - first), elapsed, kClockSlackMs);
    last = now;
  }
}

// Waits, polling as the controller would, until the position reads the length.
bool WaitForTheEnd(CGstMediaDevice& device, std::uint32_t length, int timeoutMs) {
  const auto start = Clock::now();
  while (ElapsedMs(start) < timeoutMs) {
    if (device.Status(Item::Position) == length) {
      return true;
    }
    SleepMs(5);
  }
  return false;
}

struct FormatCase {
  const char* name;
  const char* file;
};

void PrintTo(const FormatCase& format, std::ostream* os) { *os << format.name; }

class EveryFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(EveryFormat, OpensWithItsLengthAndPlaysItsAudioToTheEnd) {
  const std::string path = MediaPath(GetParam().file);
  ASSERT_FALSE(path.empty());
  const std::string rendered = Media().Path(std::string(GetParam().name) + "-rendered.wav");
  // Into a file as fast as it decodes, to see that what plays is the sound of the file.
  ScopedEnv sink("VERSETTA_AUDIO_SINK",
                 "audioconvert ! audio/x-raw,format=S16LE ! wavenc ! filesink location=" +
                     GstQuoted(rendered));
  CGstMediaDevice device;
  const MediaDevice::OpenResult opened = device.Open(path);
  ASSERT_TRUE(opened.Succeeded()) << opened.strError;
  EXPECT_FALSE(device.UsesSilentSink());
  const std::uint32_t length = device.Status(Item::Length);
  EXPECT_GE(length, kClipMs - kLengthBelow);
  EXPECT_LE(length, kClipMs + kLengthAbove);
  ASSERT_EQ(device.PlayFromTo(0, length), 0);
  EXPECT_TRUE(WaitForTheEnd(device, length, 20000));
  EXPECT_EQ(device.Status(Item::Position), length) << "the end stays the end";
  device.Close();

  const PcmWavSummary audio = ReadPcmWav(rendered);
  ASSERT_TRUE(audio.bOk);
  EXPECT_NEAR(static_cast<int>(audio.nDurationMs), static_cast<int>(kClipMs), 150);
  EXPECT_GT(audio.nPeak, 300) << "silence";
}

TEST_P(EveryFormat, ThePositionFollowsTheClock) {
  const std::string path = MediaPath(GetParam().file);
  ASSERT_FALSE(path.empty());
  CGstMediaDevice device;
  ASSERT_TRUE(device.Open(path).Succeeded());
  EXPECT_TRUE(device.UsesSilentSink());
  ExpectPositionFollowsTheClock(device, device.Status(Item::Length), 500);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, EveryFormat,
    ::testing::Values(FormatCase{"wav", "clip.wav"}, FormatCase{"mp3", "clip.mp3"},
                      FormatCase{"mp3_xing", "xing.mp3"}, FormatCase{"wma", "clip.wma"},
                      FormatCase{"asf", "clip.asf"}, FormatCase{"wmv", "clip.wmv"},
                      FormatCase{"avi", "clip.avi"}, FormatCase{"mpg", "clip.mpg"},
                      FormatCase{"mpeg", "clip.mpeg"}, FormatCase{"dat", "clip.dat"},
                      FormatCase{"mid", "clip.mid"}, FormatCase{"midi", "clip.midi"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GstMediaDevice, PauseHoldsThePositionAndResumeGoesOn) {
  for (const char* file : {"tone12.wav", "tone3.mp3"}) {
    SCOPED_TRACE(file);
    CGstMediaDevice device;
    ASSERT_TRUE(device.Open(MediaPath(file)).Succeeded());
    ASSERT_EQ(device.PlayFromTo(0, device.Status(Item::Length)), 0);
    SleepMs(400);
    device.Pause();
    const std::uint32_t paused = device.Status(Item::Position);
    EXPECT_GT(paused, 150u);
    SleepMs(300);
    EXPECT_NEAR(static_cast<int>(device.Status(Item::Position)), static_cast<int>(paused), 20);
    ASSERT_EQ(device.Resume(), 0);
    const auto resumed = Clock::now();
    SleepMs(400);
    EXPECT_NEAR(static_cast<int>(device.Status(Item::Position) - paused), ElapsedMs(resumed),
                kClockSlackMs);
  }
}

TEST(GstMediaDevice, APositionReadRightAfterASeekIsTheTargetRatherThanZero) {
  for (const char* file : {"tone12.wav", "tone3.mp3"}) {
    SCOPED_TRACE(file);
    CGstMediaDevice device;
    ASSERT_TRUE(device.Open(MediaPath(file)).Succeeded());
    const std::uint32_t length = device.Status(Item::Length);
    ASSERT_EQ(device.PlayFromTo(0, length), 0);
    SleepMs(300);
    const std::uint32_t target = length / 2;
    ASSERT_EQ(device.PlayFromTo(target, length), 0);
    const auto seeked = Clock::now();
    while (ElapsedMs(seeked) < 60) {
      const std::uint32_t position = device.Status(Item::Position);
      EXPECT_GE(position, target);
      EXPECT_LE(position, target + static_cast<std::uint32_t>(ElapsedMs(seeked)) + 20);
      SleepMs(1);
    }
  }
}

TEST(GstMediaDevice, PlayingFromTheLengthEndsAtOnce) {
  CGstMediaDevice device;
  ASSERT_TRUE(device.Open(MediaPath("tone12.wav")).Succeeded());
  const std::uint32_t length = device.Status(Item::Length);
  ASSERT_EQ(device.PlayFromTo(0, length), 0);
  ASSERT_EQ(device.PlayFromTo(length, length), 0);
  EXPECT_EQ(device.Status(Item::Position), length);
  // And it plays again from there on request.
  ASSERT_EQ(device.PlayFromTo(1000, length), 0);
  SleepMs(200);
  EXPECT_NEAR(static_cast<int>(device.Status(Item::Position)), 1200, kClockSlackMs);
}

TEST(GstMediaDevice, FailedOpensCarryGStreamersOwnWords) {
  struct Row {
    const char* name;
    std::string path;
    std::string sink;
    std::string text;  // exactly, or contained when `contains`
    bool contains;
  };
  const std::vector<Row> rows = {
      {"missing file", Media().Path("no-such-song.mp3"), "fakesink sync=true",
       dgettext("gstreamer-1.0", "Resource not found."), false},
      {"text named .mp3", MediaPath("corrupt.mp3"), "fakesink sync=true",
       dgettext("gstreamer-1.0", "Could not determine type of stream."), false},
      {"video without sound", MediaPath("silent.avi"), "fakesink sync=true",
       "这个媒体文件里没有声音。", false},
      {"unknown sink", MediaPath("clip.wav"), "nosuchsink", "nosuchsink", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ScopedEnv sink("VERSETTA_AUDIO_SINK", row.sink);
    CGstMediaDevice device;
    const MediaDevice::OpenResult opened = device.Open(row.path);
    ASSERT_FALSE(opened.Succeeded());
    const std::optional<std::string> text = device.ErrorText(opened.nError);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, opened.strError);
    if (row.contains) {
      EXPECT_NE(text->find(row.text), std::string::npos) << *text;
    } else {
      EXPECT_EQ(*text, row.text);
    }
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(device.Status(Item::Length), 0u);
  }
}

TEST(GstMediaDevice, RequestsWithNothingOpenFailQuietly) {
  CGstMediaDevice device;
  EXPECT_EQ(device.Status(Item::Length), 0u);
  EXPECT_EQ(device.Status(Item::Position), 0u);
  device.Pause();
  device.Close();
  const int play = device.PlayFromTo(0, 1000);
  const int resume = device.Resume();
  EXPECT_NE(play, 0);
  EXPECT_NE(resume, 0);
  EXPECT_NE(play, resume);
  EXPECT_TRUE(device.ErrorText(play).has_value());
  EXPECT_FALSE(device.ErrorText(0).has_value());
  EXPECT_FALSE(device.ErrorText(12345).has_value());
}

TEST(GstMediaDevice, AFakeSinkIsRecognisedAsSilent) {
  const std::vector<std::pair<std::string, bool>> rows = {
      {"fakesink sync=true", true},
      {"audioconvert ! fakesink", true},
      {"wavenc ! filesink location=" + GstQuoted(Media().Path("sink-check.wav")), false},
  };
  for (const auto& [sink, silent] : rows) {
    SCOPED_TRACE(sink);
    ScopedEnv env("VERSETTA_AUDIO_SINK", sink);
    CGstMediaDevice device;
    ASSERT_TRUE(device.Open(MediaPath("clip.wav")).Succeeded());
    EXPECT_EQ(device.UsesSilentSink(), silent);
  }
}

// The controller on the real device, with the poll running on the event loop.
class RealPlayback : public ::testing::Test {
 protected:
  CGstMediaDevice device;
  CFakePlaybackHost host;
  CPlaybackController controller{device, host};

  void Start(const char* file) {
    controller.SetMediaPath(QString::fromStdString(MediaPath(file)));
    controller.OnPlayPlay();
    ASSERT_EQ(controller.GetPlayState(), CPlaybackController::Playing)
        << host.listErrors.join(' ').toStdString();
  }
  void RunFor(int ms) {
    RunEventLoopUntil([] { return false; }, ms);
  }
  // The last position the poll put on show, with the time since `since`.
  void ExpectShownNear(std::uint32_t target, Clock::time_point since) {
    ASSERT_FALSE(host.vecShown.empty());
    const auto [pos, len, slider] = host.vecShown.back();
    EXPECT_TRUE(slider);
    EXPECT_EQ(len, controller.GetLength());
    EXPECT_NEAR(static_cast<int>(pos) - static_cast<int>(target), ElapsedMs(since), kClockSlackMs);
  }
};

TEST_F(RealPlayback, SkipsMoveFiveSecondsEachWay) {
  Start("tone12.wav");
  RunFor(1500);
  const std::uint32_t before = controller.GetPosition();
  ASSERT_GT(before, 1000u);
  controller.OnPlayForward();
  const auto forward = Clock::now();
  EXPECT_EQ(controller.GetPosition(), before + 5000);
  RunFor(400);
  ExpectShownNear(before + 5000, forward);

  const std::uint32_t ahead = controller.GetPosition();
  controller.OnPlayBack();
  const auto back = Clock::now();
  EXPECT_EQ(controller.GetPosition(), ahead - 5000);
  RunFor(400);
  ExpectShownNear(ahead - 5000, back);
  EXPECT_TRUE(host.listErrors.isEmpty());
}

TEST_F(RealPlayback, SeekingToAPercentagePlaysFromThere) {
  Start("tone12.wav");
  RunFor(300);
  controller.SeekToPercent(75);
  const auto seeked = Clock::now();
  EXPECT_EQ(controller.GetPosition(), controller.GetLength() * 75 / 100);
  RunFor(400);
  ExpectShownNear(controller.GetLength() * 75 / 100, seeked);
}

TEST_F(RealPlayback, TheEndOfTheMediumStopsPlayback) {
  for (const char* file : {"tone3.mp3", "clip.wav"}) {
    SCOPED_TRACE(file);
    host.Clear();
    Start(file);
    const std::uint32_t length = controller.GetLength();
    controller.SeekToPercent(70);
    EXPECT_TRUE(RunEventLoopUntil(
        [this] { return controller.GetPlayState() == CPlaybackController::Stopped; }, 5000));
    ASSERT_FALSE(host.vecShown.empty());
    EXPECT_EQ(host.vecShown.back(), (CFakePlaybackHost::Shown{length, length, true}));
    EXPECT_FALSE(host.bSliderEnabled);
    EXPECT_FALSE(device.IsOpen());
  }
}

TEST_F(RealPlayback, APathWithChineseAndSpacesPlays) {
  const QString copy = QString::fromStdString(Media().Path("月亮 代表#我的心.wav"));
  ASSERT_TRUE(QFile::copy(QString::fromStdString(MediaPath("clip.wav")), copy));
  controller.SetMediaPath(copy);
  controller.OnPlayPlay();
  EXPECT_EQ(controller.GetPlayState(), CPlaybackController::Playing)
      << host.listErrors.join(' ').toStdString();
  EXPECT_NEAR(static_cast<int>(controller.GetLength()), static_cast<int>(kClipMs), 50);
}

TEST_F(RealPlayback, AFileThatCannotBeOpenedIsReportedWithGStreamersWords) {
  controller.SetMediaPath(QString::fromStdString(Media().Path("gone.wav")));
  controller.OnPlayPlay();
  EXPECT_EQ(controller.GetPlayState(), CPlaybackController::Stopped);
  EXPECT_EQ(host.listErrors,
            QStringList{QString::fromUtf8(dgettext("gstreamer-1.0", "Resource not found."))});
}

// The length reads a device makes, each passed on to the real one, with the thread it ran on.
class CountedLengthReads {
 public:
  CMediaLengthCache::Measure Measure() {
    return [this](const std::string& path, CMediaLengthCache::Clock::time_point deadline,
                  const std::atomic<bool>& stop) {
      {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_threads.push_back(std::this_thread::get_id());
      }
      return CGstMediaDevice::MeasureLengthByParsing(path, deadline, stop);
    };
  }
  std::vector<std::thread::id> Threads() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_threads;
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<std::thread::id> m_threads;
};

// A length fit for a clip of `expected` milliseconds.
void ClipLengthNear(std::uint32_t length, std::uint32_t expected) {
  EXPECT_GE(length, expected - kLengthBelow);
  EXPECT_LE(length, expected + kLengthAbove);
}

TEST(GstMediaDevice, StartsFromStoppedReadTheFramesOfAnMp3WithoutXingHeaderOnce) {
  CountedLengthReads reads;
  CGstMediaDevice device(CGstMediaDevice::kDefaultOpenTimeoutMs, reads.Measure());
  CFakePlaybackHost host;
  CPlaybackController controller(device, host);
  controller.SetMediaPath(QString::fromStdString(MediaPath("clip.mp3")));
  for (int start = 0; start < 3; ++start) {
    SCOPED_TRACE(start);
    controller.OnPlayPlay();
    ASSERT_EQ(controller.GetPlayState(), CPlaybackController::Playing)
        << host.listErrors.join(' ').toStdString();
    ClipLengthNear(controller.GetLength(), kClipMs);
    controller.OnPlayStop();
  }
  EXPECT_EQ(reads.Threads().size(), 1u);
}

TEST(GstMediaDevice, AChosenFileIsReadAheadAwayFromTheCallerAndAgainOnceItChanges) {
  QTemporaryDir folder;
  const std::string song = QDir(folder.path()).filePath(QStringLiteral("song.mp3")).toStdString();
  const auto copy = [&song](const std::string& from) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream(song, std::ios::binary | std::ios::trunc) << in.rdbuf();
  };
  copy(MediaPath("clip.mp3"));
  CountedLengthReads reads;
  CGstMediaDevice device(CGstMediaDevice::kDefaultOpenTimeoutMs, reads.Measure());

  device.Prepare(song);
  device.Prepare(song);
  ASSERT_TRUE(device.Open(song).Succeeded());
  ClipLengthNear(device.Status(Item::Length), kClipMs);
  device.Close();
  ASSERT_TRUE(device.Open(song).Succeeded());
  ClipLengthNear(device.Status(Item::Length), kClipMs);
  device.Close();
  ASSERT_EQ(reads.Threads().size(), 1u);
  EXPECT_NE(reads.Threads().front(), std::this_thread::get_id());

  // Another song saved under the same name is another file.
  copy(MediaPath("tone3.mp3"));
  ASSERT_TRUE(device.Open(song).Succeeded());
  ClipLengthNear(device.Status(Item::Length), 3000);
  EXPECT_EQ(reads.Threads().size(), 2u);
}

}  // namespace

// A file cut off in the middle of its stream, as an interrupted download leaves it: playback
// ends where the data ends, with no hang and no crash, and the next file plays as usual.
TEST_F(RealPlayback, AFileCutOffInTheMiddleEndsWhereItsDataEnds) {
  for (const char* file : {"tone3.mp3", "tone12.wav"}) {
    SCOPED_TRACE(file);
    host.Clear();
    const std::string whole = MediaPath(file);
    const std::string cut = Media().Path(std::string("cut-") + file);
    {
      std::ifstream in(whole, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ASSERT_GT(bytes.size(), 4096u);
      std::ofstream out(cut, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() * 2 / 3));
    }
    controller.SetMediaPath(QString::fromStdString(cut));
    controller.OnPlayPlay();
    if (controller.GetPlayState() == CPlaybackController::Playing) {
      // Jump close to where the data ends; the poll must then stop playback by itself.
      controller.SeekToPercent(60);
      EXPECT_TRUE(RunEventLoopUntil(
          [this] { return controller.GetPlayState() == CPlaybackController::Stopped; }, 8000));
    } else {
      // Refusing the file is fine too, as long as the user is told.
      EXPECT_FALSE(host.listErrors.isEmpty());
    }
    EXPECT_FALSE(device.IsOpen());

    host.Clear();
    Start("clip.wav");
    controller.OnPlayStop();
    EXPECT_TRUE(host.listErrors.isEmpty());
  }
}
