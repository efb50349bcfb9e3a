/*
 * Drives the GStreamer playback device with real media and compares what it reports with the wall
 * clock. MediaSet makes the files on demand, once per run, mostly with GStreamer pipelines. The
 * first tests call the device directly: it is opened, asked for its length, played, paused and
 * sought, while Status is read again and again. Others change its surroundings, with decoders
 * taken away, another sink or a counted length reader, or watch a socket and a file to see that a
 * playlist dressed up as an MP3 leads nowhere. The RealPlayback tests put the controller on top
 * and run the Qt event loop, on which its open and its position poll depend.
 */
#include "audio/gst_media_device.h"

#include "audio/audio_file_probe.h"
#include "audio/gst_element_filter.h"

#include "audio/playback_controller.h"
#include "tests/audio/event_loop_wait.h"
#include "tests/audio/fake_playback_host.h"
#include "tests/audio/media_fixtures.h"
#include "tests/audio/scoped_env.h"
#include "tests/audio/watched_fifo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <libintl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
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
// The sanitizer runtime finds both functions by their plain names, hence the C linkage. Each line
// drops the leaks whose stack has a function or module matching the pattern.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libmpeg2encpp\nleak:libmjpegutils\nleak:_dl_init\nleak:g_intern_string\n";
}

namespace {

using Clock = std::chrono::steady_clock;
using Item = MediaDevice::StatusItem;

// Must stay a multiple of 100, as the tone is made in 100 ms buffers. The video beside it has a
// fixed 50 frames at 25 a second, also 2 s, so the two change together.
constexpr std::uint32_t kClipMs = 2000;
// Room for what containers and codecs add around the audio (encoder delay, ASF preroll).
constexpr std::uint32_t kLengthBelow = 100;
// Together with the bound above, a 2000 ms clip may report from 1900 to 2150 ms.
constexpr std::uint32_t kLengthAbove = 150;
// How far the position may stray from the wall clock. Generous: this checks that it follows
// the clock, not how fast anything is.
constexpr int kClockSlackMs = 150;

// Taken from the steady clock, so a change of the system time during a test does not disturb it.
int ElapsedMs(Clock::time_point since) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// Blocks the thread without running Qt events, so it suits tests on the bare device; those with a
// controller wait through RunEventLoopUntil.
void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// F4: the real device opens in the background, so the play begins on the event loop.
void PlayOnceOpen(CPlaybackController& controller) {
  // Returns once the opening is over, whether it worked or not; the caller looks at the play state
  // to tell which.
  controller.OnPlayPlay();
  EXPECT_TRUE(RunEventLoopUntil([&controller] { return !controller.IsOpening(); }, 15000));
}

// The files the tests play, each made in a private folder the first time a test asks for it.
class MediaSet {
 public:
  // Names a place in the folder and makes nothing there. Tests that write their own files use it
  // too, under names that have no recipe below.
  std::string Path(const std::string& name) const {
    return QDir(m_dir.path()).filePath(QString::fromStdString(name)).toStdString();
  }

  // The path of a made file; fails the test when it could not be made.
  std::string Made(const std::string& name) {
    // Just the successes are remembered, so a file that could not be made is tried again, and
    // fails again, for the next test that asks.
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
    // A buffer of 4410 samples at 44100 Hz lasts 100 ms, so 2000 ms become 20 buffers. A remainder
    // below 100 ms is dropped.
    const auto tone = [](std::uint32_t ms) {
      return "audiotestsrc num-buffers=" + std::to_string(ms / 100) +
             " samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2 ! audioconvert";
    };
    const std::string clip = tone(kClipMs);
    const std::string video =
        "videotestsrc num-buffers=50 ! video/x-raw,width=352,height=288,framerate=25/1 ! "
        "videoconvert";
    const std::string out = "filesink location=" + GstQuoted(Path(name));
    // In the entries with two branches, `name=m` names the muxer and `m.` links a branch to it, so
    // that sound and picture end up in one file.
    const std::map<std::string, std::string> pipelines = {
        {"tone12.wav", tone(12000) + " ! wavenc ! " + out},
        {"tone3.mp3", tone(3000) + " ! lamemp3enc ! " + out},
        {"tone12.mp3", tone(12000) + " ! lamemp3enc ! xingmux ! " + out},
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
        {"segment.ts", clip + " ! lamemp3enc ! mpegaudioparse ! mpegtsmux ! " + out},
        {"clip.mpg", "avmux_mpeg name=m ! " + out + " " + clip + " ! avenc_mp2 ! m. " + video +
                         " ! mpeg2enc format=0 ! m."},
        {"clip.mpeg", "avmux_mpeg name=m ! " + out + " " + clip + " ! avenc_mp2 ! m. " + video +
                          " ! mpeg2enc format=0 ! m."},
    };
    if (const auto pipeline = pipelines.find(name); pipeline != pipelines.end()) {
      return RunGstPipeline(pipeline->second, error);
    }
    *error = "could not write it";
    // Built from another fixture: Made is entered again for clip.mpg and reports by itself when
    // that one fails.
    if (name == "clip.dat") {
      const std::string program = Made("clip.mpg");
      return !program.empty() && WriteCdxaFile(program, Path(name));
    }
    if (name == "clip.mid" || name == "clip.midi") {
      // Four times 500 ms gives the length of the other clips.
      return WriteMidiFile(Path(name), 4, kClipMs / 4);
    }
    if (name == "corrupt.mp3") {
      // The unnamed stream closes at the end of the statement, so the text is on disk before the
      // path is handed out.
      std::ofstream(Path(name)) << "These are lyrics, not audio.\n";
      return true;
    }
    *error = "no recipe";
    return false;
  }

  // The folder and the files in it go when the one MediaSet is destroyed at the end of the
  // process.
  QTemporaryDir m_dir;
  std::map<std::string, std::string> m_made;
};

// Built on first use and shared by the tests of the process, so an encoder runs once per file and
// not once per test.
MediaSet& Media() {
  static MediaSet media;
  return media;
}

// Empty when the file could not be made. The failure is already recorded then, but the calling
// test goes on unless it checks.
std::string MediaPath(const std::string& name) { return Media().Made(name); }

// Plays from the start and checks, for `windowMs`, that the position moves with the clock.
void ExpectPositionFollowsTheClock(CGstMediaDevice& device, std::uint32_t length, int windowMs) {
  // Taken before the request, so the time the call itself needs counts as elapsed.
  const auto played = Clock::now();
  ASSERT_TRUE(device.PlayFromTo(0, length).Succeeded());
  // The first samples take a moment to reach the sink.
  SleepMs(200);
  const auto start = Clock::now();
  const std::uint32_t first = device.Status(Item::Position);
  // The position may run at most 20 ms ahead of the clock and lag at most 250 ms behind it, the
  // time the sink needs to start.
  EXPECT_LE(first, static_cast<std::uint32_t>(ElapsedMs(played) + 20));
  EXPECT_GE(static_cast<int>(first), ElapsedMs(played) - 250);
  std::uint32_t last = first;
  while (ElapsedMs(start) < windowMs) {
    SleepMs(20);
    const std::uint32_t now = device.Status(Item::Position);
    // From here on growth is compared rather than absolute values, which takes the start-up delay
    // out: with a first reading of 180, a reading of 470 after 300 ms has grown by 290 and passes.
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
    // Asks for equality, so a device that stopped a few milliseconds short of its length would run
    // into the timeout.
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

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const FormatCase& format, std::ostream* os) { *os << format.name; }

class EveryFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(EveryFormat, OpensWithItsLengthAndPlaysItsAudioToTheEnd) {
  const std::string path = MediaPath(GetParam().file);
  ASSERT_FALSE(path.empty());
  // Carries the name of the case, so the formats do not write over each other's recordings.
  const std::string rendered = Media().Path(std::string(GetParam().name) + "-rendered.wav");
  // Into a file as fast as it decodes, to see that what plays is the sound of the file.
  ScopedEnv sink("VERSETTA_AUDIO_SINK",
                 "audioconvert ! audio/x-raw,format=S16LE ! wavenc ! filesink location=" +
                     GstQuoted(rendered));
  CGstMediaDevice device;
  const MediaDevice::Result opened = device.Open(path);
  ASSERT_TRUE(opened.Succeeded()) << opened.strError;
  EXPECT_FALSE(device.UsesSilentSink());
  const std::uint32_t length = device.Status(Item::Length);
  EXPECT_GE(length, kClipMs - kLengthBelow);
  EXPECT_LE(length, kClipMs + kLengthAbove);
  ASSERT_TRUE(device.PlayFromTo(0, length).Succeeded());
  EXPECT_TRUE(WaitForTheEnd(device, length, 20000));
  // Asked once more, because a controller that polls again after the end must not see the position
  // fall back.
  EXPECT_EQ(device.Status(Item::Position), length) << "the end stays the end";
  // The recording is read after the device has closed, when playback no longer holds it.
  device.Close();

  const PcmWavSummary audio = ReadPcmWav(rendered);
  ASSERT_TRUE(audio.bOk);
  EXPECT_NEAR(static_cast<int>(audio.nDurationMs), static_cast<int>(kClipMs), 150);
  // A decoder that gave the right amount of nothing would pass the check of the duration; the peak
  // tells that there is sound.
  EXPECT_GT(audio.nPeak, 300) << "silence";
}

TEST_P(EveryFormat, ThePositionFollowsTheClock) {
  const std::string path = MediaPath(GetParam().file);
  ASSERT_FALSE(path.empty());
  CGstMediaDevice device;
  ASSERT_TRUE(device.Open(path).Succeeded());
  EXPECT_TRUE(device.UsesSilentSink());
  // Even a sink that makes no sound has to keep time, or a position taken from it would race to
  // the end.
  ExpectPositionFollowsTheClock(device, device.Status(Item::Length), 500);
}

// The names become part of the test names, where GoogleTest takes letters, digits and underscores,
// and of the recordings' file names, so they must also be unique.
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
    ASSERT_TRUE(device.PlayFromTo(0, device.Status(Item::Length)).Succeeded());
    SleepMs(400);
    device.Pause();
    const std::uint32_t paused = device.Status(Item::Position);
    // After 400 ms of play this leaves up to 250 ms for the sink to start.
    EXPECT_GT(paused, 150u);
    SleepMs(300);
    // A position extrapolated from the clock without regard to the pause would be about 300 ms
    // further by now.
    EXPECT_NEAR(static_cast<int>(device.Status(Item::Position)), static_cast<int>(paused), 20);
    ASSERT_TRUE(device.Resume().Succeeded());
    const auto resumed = Clock::now();
    SleepMs(400);
    // Measures from the paused position and the moment of the resume, so the time spent paused
    // must not show up in the result.
    EXPECT_NEAR(static_cast<int>(device.Status(Item::Position) - paused), ElapsedMs(resumed),
                kClockSlackMs);
  }
}

TEST(GstMediaDevice, ASeekWhilePausedMovesThePositionAndStaysPaused) {
  for (const char* file : {"tone12.wav", "tone12.mp3"}) {
    SCOPED_TRACE(file);
    CGstMediaDevice device;
    ASSERT_TRUE(device.Open(MediaPath(file)).Succeeded());
    const std::uint32_t length = device.Status(Item::Length);
    ASSERT_TRUE(device.PlayFromTo(0, length).Succeeded());
    SleepMs(300);
    device.Pause();
    // One seek forward and one back. The last target is the one the check after the resume counts
    // from, so the order matters.
    for (const std::uint32_t target : {6000u, 1000u}) {
      SCOPED_TRACE(target);
      ASSERT_TRUE(device.SeekPaused(target, length).Succeeded());
      EXPECT_NEAR(static_cast<int>(device.Status(Item::Position)), static_cast<int>(target), 20);
      // Nothing plays until the resume.
      SleepMs(300);
      EXPECT_NEAR(static_cast<int>(device.Status(Item::Position)), static_cast<int>(target), 20);
    }
    ASSERT_TRUE(device.Resume().Succeeded());
    const auto resumed = Clock::now();
    SleepMs(400);
    EXPECT_NEAR(static_cast<int>(device.Status(Item::Position)) - 1000, ElapsedMs(resumed),
                kClockSlackMs);
    // Paused at the end, the resume finds nothing left and the position reads as the length.
    device.Pause();
    // Seeking to the length leaves an empty range, and Resume must still succeed on it.
    ASSERT_TRUE(device.SeekPaused(length, length).Succeeded());
    ASSERT_TRUE(device.Resume().Succeeded());
    EXPECT_EQ(device.Status(Item::Position), length);
  }
}

TEST(GstMediaDevice, APositionReadRightAfterASeekIsTheTargetRatherThanZero) {
  for (const char* file : {"tone12.wav", "tone3.mp3"}) {
    SCOPED_TRACE(file);
    CGstMediaDevice device;
    ASSERT_TRUE(device.Open(MediaPath(file)).Succeeded());
    const std::uint32_t length = device.Status(Item::Length);
    ASSERT_TRUE(device.PlayFromTo(0, length).Succeeded());
    SleepMs(300);
    // Half the length is far from both zero and the first position, so neither could be mistaken
    // for the target.
    const std::uint32_t target = length / 2;
    ASSERT_TRUE(device.PlayFromTo(target, length).Succeeded());
    const auto seeked = Clock::now();
    // Reads about once a millisecond through the first 60 ms, the time in which a flushed pipeline
    // may have no sample to tell its position by.
    while (ElapsedMs(seeked) < 60) {
      const std::uint32_t position = device.Status(Item::Position);
      EXPECT_GE(position, target);
      // The clock is read after the position, so a slow turn of the loop can widen this bound but
      // not make it too tight.
      EXPECT_LE(position, target + static_cast<std::uint32_t>(ElapsedMs(seeked)) + 20);
      SleepMs(1);
    }
  }
}

TEST(GstMediaDevice, PlayingFromTheLengthEndsAtOnce) {
  CGstMediaDevice device;
  ASSERT_TRUE(device.Open(MediaPath("tone12.wav")).Succeeded());
  const std::uint32_t length = device.Status(Item::Length);
  ASSERT_TRUE(device.PlayFromTo(0, length).Succeeded());
  ASSERT_TRUE(device.PlayFromTo(length, length).Succeeded());
  // Checked with no wait in between: an empty range has to read as ended by the time PlayFromTo
  // returns.
  EXPECT_EQ(device.Status(Item::Position), length);
  // And it plays again from there on request.
  ASSERT_TRUE(device.PlayFromTo(1000, length).Succeeded());
  SleepMs(200);
  // 200 ms after a start at 1000 the position should be near 1200. A device that still took itself
  // for ended would give the length.
  EXPECT_NEAR(static_cast<int>(device.Status(Item::Position)), 1200, kClockSlackMs);
}

// Takes every decoder for `caps` out of the running while it lives, as if the plugins that hold
// them were not installed.
class ScopedMissingDecoders {
 public:
  explicit ScopedMissingDecoders(const char* caps) {
    // The registry of elements has to be loaded before it can be searched, and this may come
    // before any device exists. Calling it again does nothing.
    gst_init(nullptr, nullptr);
    GstCaps* wanted = gst_caps_from_string(caps);
    GList* decoders =
        gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DECODER, GST_RANK_NONE);
    for (GList* item = decoders; item != nullptr; item = item->next) {
      auto* factory = GST_ELEMENT_FACTORY(item->data);
      const guint rank = gst_plugin_feature_get_rank(GST_PLUGIN_FEATURE(factory));
      // Decoders that already have rank NONE are left alone, as automatic plugging passes them
      // over anyway.
      if (rank != GST_RANK_NONE && gst_element_factory_can_sink_any_caps(factory, wanted)) {
        // Holds a reference of its own, because the list and the references in it are released
        // below.
        m_ranks.emplace_back(GST_ELEMENT_FACTORY(gst_object_ref(factory)), rank);
        gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(factory), GST_RANK_NONE);
      }
    }
    gst_plugin_feature_list_free(decoders);
    gst_caps_unref(wanted);
  }
  // Ranks belong to the registry of the whole process, so without this the tests that follow would
  // lack the decoders too.
  ~ScopedMissingDecoders() {
    for (const auto& [factory, rank] : m_ranks) {
      gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(factory), rank);
      gst_object_unref(factory);
    }
  }
  // A copy would put back the ranks and drop the references a second time.
  ScopedMissingDecoders(const ScopedMissingDecoders&) = delete;
  ScopedMissingDecoders& operator=(const ScopedMissingDecoders&) = delete;

  // False when the caps matched no decoder; a test that relied on their absence would then show
  // nothing.
  bool Any() const { return !m_ranks.empty(); }

 private:
  std::vector<std::pair<GstElementFactory*, guint>> m_ranks;
};

// The sentence of an error text, and the detail after the blank line.
std::pair<std::string, std::string> SplitErrorText(const std::string& text) {
  // "A\n\nB" gives A and B. Text without a blank line is all sentence, with an empty detail, and
  // later blank lines stay in the detail.
  const std::size_t gap = text.find("\n\n");
  if (gap == std::string::npos) {
    return {text, ""};
  }
  return {text.substr(0, gap), text.substr(gap + 2)};
}

std::string Quoted(const std::string& path) { return "“" + path + "”"; }

// The open a window makes: begun, then asked without waiting whether it is done.
MediaDevice::Result OpenInBackground(CGstMediaDevice& device, const std::string& path) {
  device.StartOpen(path);
  const auto until = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < until) {
    // No value means that the open still goes on; a failure is an answer like any other and ends
    // the wait.
    if (std::optional<MediaDevice::Result> done = device.PollOpen()) return *done;
    SleepMs(2);
  }
  return MediaDevice::Result::Failed("the open never ended");
}

// Every row with every way.
template <typename T>
std::vector<std::pair<T, bool>> Pairs(const std::vector<T>& rows, std::vector<bool> ways) {
  // The ways change fastest: rows a and b with false and true give a-false, a-true, b-false,
  // b-true.
  std::vector<std::pair<T, bool>> pairs;
  for (const T& row : rows) {
    for (const bool way : ways) pairs.emplace_back(row, way);
  }
  return pairs;
}

TEST(GstMediaDevice, AFailedOpenNamesTheFileAndSaysWhatWentWrong) {
  const std::string missing = Media().Path("no-such-song.mp3");
  const std::string folder = Media().Path("folder.mp3");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  // Reading from a FIFO without a writer would block, so the device has to tell what it is without
  // opening it; the watch shows whether it did.
  WatchedFifo fifo(Media().Path("fifo.mp3"));
  ASSERT_TRUE(fifo.Made());
  // A sound MP3 that other tests play, so its failure here comes from the missing decoders alone.
  const std::string noDecoder = MediaPath("clip.mp3");
  const std::string notRegular = "不是普通文件，不能作为音频打开。";
  struct Row {
    const char* name;
    std::string path;
    std::string sentence;
    std::string detail;  // GStreamer's words, if the text carries them
    bool decodersMissing = false;
  };
  // Details are looked up in GStreamer's own message catalogue, so the rows hold in whatever
  // language the test runs.
  const std::vector<Row> rows = {
      {"missing file", missing, "找不到文件" + Quoted(missing) + "。",
       dgettext("gstreamer-1.0", "Resource not found.")},
      {"text named .mp3", MediaPath("corrupt.mp3"),
       Quoted(MediaPath("corrupt.mp3")) + "不是音频文件。",
       dgettext("gstreamer-1.0", "Could not determine type of stream.")},
      {"video without sound", MediaPath("silent.avi"),
       Quoted(MediaPath("silent.avi")) + "里没有声音，无法播放。", ""},
      {"no decoder installed", noDecoder,
       "无法播放" + Quoted(noDecoder) + "：缺少解码这种格式所需的 GStreamer 插件。",
       dgettext("gstreamer-1.0", "Your GStreamer installation is missing a plug-in."), true},
      {"folder", folder, Quoted(folder) + notRegular, ""},
      {"FIFO", fifo.Path(), Quoted(fifo.Path()) + notRegular, ""},
      {"device", "/dev/zero", Quoted("/dev/zero") + notRegular, ""},
  };
  for (const auto& [row, background] : Pairs(rows, {false, true})) {
    SCOPED_TRACE(row.name);
    SCOPED_TRACE(background ? "in the background" : "waited for");
    // Made anew for each round and declared before the device, so the decoders come back after the
    // device is gone and before the next row needs them.
    std::optional<ScopedMissingDecoders> decoders;
    if (row.decodersMissing) {
      decoders.emplace("audio/mpeg, mpegversion=(int)1, layer=(int)3");
      ASSERT_TRUE(decoders->Any());
    }
    CGstMediaDevice device;
    const MediaDevice::Result opened =
        background ? OpenInBackground(device, row.path) : device.Open(row.path);
    ASSERT_FALSE(opened.Succeeded());
    const auto [sentence, detail] = SplitErrorText(opened.strError);
    EXPECT_EQ(sentence, row.sentence);
    // GStreamer's own words come first; what it says is missing may follow.
    EXPECT_EQ(detail.substr(0, row.detail.size()), row.detail) << detail;
    // The comparison above passes for any text when the row expects no detail, since it then
    // compares two empty strings. This one catches words that should not be there.
    EXPECT_EQ(detail.empty(), row.detail.empty()) << detail;
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(device.Status(Item::Length), 0u);
  }
  // Asked after all the rounds, so it covers the open that waits and the one in the background.
  EXPECT_FALSE(fifo.WasOpened());
}

TEST(GstMediaDevice, AnUnknownSinkIsNamedWhenTheOpenFails) {
  ScopedEnv sink("VERSETTA_AUDIO_SINK", "nosuchsink");
  CGstMediaDevice device;
  const MediaDevice::Result opened = device.Open(MediaPath("clip.wav"));
  ASSERT_FALSE(opened.Succeeded());
  // GStreamer's words for a bad sink may vary, so the test asks just for the name the user has to
  // correct.
  EXPECT_NE(opened.strError.find("nosuchsink"), std::string::npos) << opened.strError;
  EXPECT_FALSE(device.IsOpen());
}

// A listener on the loopback interface that nobody ought to call.
class LocalListener {
 public:
  // The port is left at zero, which lets the kernel pick a free one; getsockname then tells which.
  // If a step fails, Port stays 0, and the tests assert that it is not.
  LocalListener() : m_fd(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        listen(m_fd, 8) == 0 &&
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      m_port = ntohs(address.sin_port);
    }
  }
  ~LocalListener() {
    if (m_fd >= 0) {
      close(m_fd);
    }
  }
  LocalListener(const LocalListener&) = delete;
  LocalListener& operator=(const LocalListener&) = delete;

  int Port() const { return m_port; }
  // The kernel completes a connection whether or not it is ever accepted. The calls seen are
  // hung up, so that the next question is about new calls only.
  bool WasCalled() {
    bool called = false;
    pollfd waiting{m_fd, POLLIN, 0};
    // A timeout of zero asks without waiting, so this tells of calls that have already arrived.
    while (poll(&waiting, 1, 0) > 0) {
      called = true;
      const int call = accept(m_fd, nullptr, nullptr);
      // A call that cannot be accepted would keep the socket readable and the loop turning.
      if (call < 0) break;
      close(call);
    }
    return called;
  }

 private:
  int m_fd;
  int m_port = 0;
};

// Tells whether anybody opened a file since the watch began.
class OpenWatch {
 public:
  // Non-blocking, so that a read with no events returns at once instead of waiting for somebody to
  // open the file.
  explicit OpenWatch(const std::string& path) : m_fd(inotify_init1(IN_NONBLOCK)) {
    m_bWatching = m_fd >= 0 && inotify_add_watch(m_fd, path.c_str(), IN_OPEN) >= 0;
  }
  ~OpenWatch() {
    if (m_fd >= 0) {
      close(m_fd);
    }
  }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  // Has to be asserted first: a watch that was not set up sees nothing, which looks the same as a
  // file nobody opened.
  bool Watching() const { return m_bWatching; }
  // Reading takes the events out of the queue, so a second call tells of later opens.
  bool WasOpened() const {
    char events[4096];
    return read(m_fd, events, sizeof events) > 0;
  }

 private:
  int m_fd;
  bool m_bWatching = false;
};

TEST(GstMediaDevice, APlaylistSavedAsAnMp3IsRefusedAndNothingItNamesIsFetched) {
  LocalListener listener;
  ASSERT_NE(listener.Port(), 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(listener.Port());
  // Real audio beside the playlists, which a playlist player would go and play.
  const std::string segment = MediaPath("segment.ts");
  ASSERT_FALSE(segment.empty());
  const auto hls = [](const std::string& uri) {
    return "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n"
           "#EXTINF:2.0,\n" +
           uri + "\n#EXT-X-ENDLIST\n";
  };
  const std::string dash =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" type=\"static\" "
      "mediaPresentationDuration=\"PT2S\" minBufferTime=\"PT1S\" "
      "profiles=\"urn:mpeg:dash:profile:isoff-on-demand:2011\">\n"
      "<Period><AdaptationSet mimeType=\"audio/mp4\">"
      "<Representation id=\"a\" bandwidth=\"64000\" codecs=\"mp4a.40.2\">"
      "<BaseURL>" +
      url + "/audio.mp4</BaseURL></Representation></AdaptationSet></Period></MPD>\n";
  struct Row {
    const char* name;
    const char* file;
    std::string content;
  };
  const std::vector<Row> rows = {
      {"HLS naming a local file", "hls-local.mp3", hls("segment.ts")},
      {"HLS naming a URL", "hls-url.mp3", hls(url + "/segment.ts")},
      {"DASH naming a URL", "dash-url.mp3", dash},
  };
  // Every kind of pipeline the program builds on a file it is given.
  struct Pipeline {
    const char* name;
    std::function<void(const std::string& path)> run;
  };
  // Each entry checks its own way of refusing; the loop below then checks what they have in
  // common, that nothing was opened or called.
  const std::vector<Pipeline> pipelines = {
      {"playback",
       [](const std::string& path) {
         CGstMediaDevice device;
         const MediaDevice::Result opened = device.Open(path);
         EXPECT_FALSE(opened.Succeeded());
         EXPECT_EQ(SplitErrorText(opened.strError).first, Quoted(path) + "不是音频文件。");
       }},
      {"length read by parsing",
       [](const std::string& path) {
         const std::atomic<bool> stop{false};
         // Zero stands for a length that could not be found. The stop flag stays false, so the
         // refusal is not the result of a cancelled read.
         EXPECT_EQ(CGstMediaDevice::MeasureLengthByParsing(
                       path, std::chrono::steady_clock::now() + std::chrono::seconds(10), stop),
                   0u);
       }},
      {"length read ahead, then the open",
       [](const std::string& path) {
         CGstMediaDevice device;
         // The read ahead builds on the file before Open does, which makes it a way in of its own.
         device.Prepare(path);
         EXPECT_FALSE(device.Open(path).Succeeded());
       }},
      {"the probe process",
       [](const std::string& path) {
         CAudioFileProbe probe(QString::fromUtf8(VERSETTA_PROBE_PROGRAM));
         std::optional<CAudioFileProbe::SOutcome> outcome;
         QObject::connect(&probe, &CAudioFileProbe::examined,
                          [&](const CAudioFileProbe::SOutcome& got) { outcome = got; });
         probe.Examine(QString::fromStdString(path));
         ASSERT_TRUE(RunEventLoopUntil([&] { return outcome.has_value(); }, 30000));
         // The probe has to come back with a report that carries the open error. An outcome
         // without a report would mean that the examination itself was turned down.
         ASSERT_TRUE(outcome->report.has_value()) << outcome->strRefusal.toStdString();
         EXPECT_FALSE(outcome->report->strOpenError.empty());
       }},
  };
  for (const Row& row : rows) {
    const std::string path = Media().Path(row.file);
    std::ofstream(path, std::ios::binary) << row.content;
    for (const Pipeline& pipeline : pipelines) {
      SCOPED_TRACE(std::string(row.name) + ", " + pipeline.name);
      // A fresh watch for each pipeline, so an open is charged to the one that caused it.
      const OpenWatch segmentWatch(segment);
      ASSERT_TRUE(segmentWatch.Watching());
      pipeline.run(path);
      EXPECT_FALSE(segmentWatch.WasOpened());
      EXPECT_FALSE(listener.WasCalled());
    }
  }
}

// The last line of the filter: an element that reaches beyond the file and gets into a guarded
// pipeline by a way that asks nobody (here added by hand) reads nothing and fails the pipeline.
TEST(GstElementFilter, ANetworkSourceAddedByHandNeverConnects) {
  LocalListener listener;
  ASSERT_NE(listener.Port(), 0);
  gst_init(nullptr, nullptr);
  GstElement* pipeline = gst_pipeline_new(nullptr);
  CGstElementFilter filter;
  // Comes before anything is added, since the filter is to judge the elements as they enter the
  // pipeline.
  filter.Guard(pipeline);
  GstElement* source = gst_element_factory_make("souphttpsrc", nullptr);
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  ASSERT_NE(source, nullptr);
  ASSERT_NE(sink, nullptr);
  g_object_set(source, "location",
               ("http://127.0.0.1:" + std::to_string(listener.Port()) + "/song.mp3").c_str(),
               nullptr);
  // The pipeline takes ownership of both elements, so they are not released one by one at the end.
  gst_bin_add_many(GST_BIN(pipeline), source, sink, nullptr);
  ASSERT_TRUE(gst_element_link(source, sink));
  // Already true before any change of state: entering the pipeline is enough for the refusal.
  EXPECT_TRUE(filter.Refused());
  // The result is not checked, as the error is expected to arrive on the bus.
  gst_element_set_state(pipeline, GST_STATE_PAUSED);
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* error = gst_bus_timed_pop_filtered(bus, 5 * GST_SECOND, GST_MESSAGE_ERROR);
  EXPECT_NE(error, nullptr);
  if (error != nullptr) gst_message_unref(error);
  // Time enough for a source that was let through to connect.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(listener.WasCalled());
  // A pipeline has to be brought down to NULL before its last reference is dropped.
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(bus);
  gst_object_unref(pipeline);
}

// The check above would see a request: parsebin left to itself fetches the segment.
TEST(GstMediaDevice, AnUnguardedParserFetchesWhatAPlaylistNames) {
  LocalListener listener;
  ASSERT_NE(listener.Port(), 0);
  const std::string path = Media().Path("hls-unguarded.mp3");
  std::ofstream(path, std::ios::binary)
      << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n"
         "#EXTINF:2.0,\nhttp://127.0.0.1:"
      << listener.Port() << "/segment.ts\n#EXT-X-ENDLIST\n";
  gst_init(nullptr, nullptr);
  // The same parser without a filter, which makes this the control for the tests above: if nothing
  // were fetched here, their quiet listener would prove little.
  GstElement* pipeline = gst_parse_launch(
      ("filesrc location=" + GstQuoted(path) + " ! parsebin ! fakesink").c_str(), nullptr);
  ASSERT_NE(pipeline, nullptr);
  gst_element_set_state(pipeline, GST_STATE_PAUSED);
  bool called = false;
  // Waits 200 times 25 ms, 5 s at most, and stops as soon as a call has come in.
  for (int i = 0; i < 200 && !called; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    called = listener.WasCalled();
  }
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  EXPECT_TRUE(called);
}

TEST(GstMediaDevice, RequestsWithNothingOpenFailQuietly) {
  CGstMediaDevice device;
  EXPECT_EQ(device.Status(Item::Length), 0u);
  EXPECT_EQ(device.Status(Item::Position), 0u);
  // Neither call returns anything to check; they are here to show that both can be made with
  // nothing open.
  device.Pause();
  device.Close();
  for (const MediaDevice::Result& result : {device.PlayFromTo(0, 1000), device.Resume()}) {
    EXPECT_FALSE(result.Succeeded());
    EXPECT_EQ(result.strError, "没有打开的媒体文件。");
  }
}

TEST(GstMediaDevice, AFakeSinkIsRecognisedAsSilent) {
  // The second row has the fake sink at the end of a longer description, so comparing the whole
  // text with one name would not do. The third is silent to the ear but does keep the sound.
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
  // Order matters: the controller is built on the device and the host connects to the controller,
  // and they are destroyed in reverse.
  CGstMediaDevice device;
  CPlaybackController controller{device};
  CFakePlaybackHost host{controller};

  void Start(const char* file) {
    controller.SetMediaPath(QString::fromStdString(MediaPath(file)));
    PlayOnceOpen(controller);
    // The errors the host collected become the message, so a failed start tells why. The assertion
    // leaves Start alone, not the test that called it.
    ASSERT_EQ(controller.GetPlayState(), CPlaybackController::Playing)
        << host.listErrors.join(' ').toStdString();
  }
  void RunFor(int ms) {
    // The condition is never met, so the loop runs the whole time and the poll keeps firing.
    RunEventLoopUntil([] { return false; }, ms);
  }
  // The last position the poll put on show, with the time since `since`.
  void ExpectShownNear(std::uint32_t target, Clock::time_point since) {
    ASSERT_FALSE(host.vecShown.empty());
    const auto [pos, len, slider] = host.vecShown.back();
    EXPECT_TRUE(slider);
    EXPECT_EQ(len, controller.GetLength());
    // The position shown is as old as the last poll, and the slack covers that. Both sides are
    // made signed first, since the position may lie below the target.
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
  // No event runs between the skip and this read, so the position has to change within the call
  // and not at the next poll.
  EXPECT_EQ(controller.GetPosition(), before + 5000);
  RunFor(400);
  ExpectShownNear(before + 5000, forward);

  const std::uint32_t ahead = controller.GetPosition();
  controller.OnPlayBack();
  const auto back = Clock::now();
  // By now the position is some 400 ms past the first skip, so going back does not end at
  // `before`.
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
  // Whole-number arithmetic: a length of 12000 gives 9000.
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
    // Shortens the wait: of 3000 ms about 900 are left, of 2000 ms about 600.
    controller.SeekToPercent(70);
    EXPECT_TRUE(RunEventLoopUntil(
        [this] { return controller.GetPlayState() == CPlaybackController::Stopped; }, 5000));
    ASSERT_FALSE(host.vecShown.empty());
    // The last thing shown has to be the full length, so the slider does not stop just short of
    // the end.
    EXPECT_EQ(host.vecShown.back(), (CFakePlaybackHost::Shown{length, length, true}));
    EXPECT_FALSE(host.bSliderEnabled);
    EXPECT_FALSE(device.IsOpen());
  }
}

TEST_F(RealPlayback, APathWithChineseAndSpacesPlays) {
  // An unescaped # would start the fragment of a URI and cut the name there; the space and the
  // Chinese characters need escaping as well.
  const QString copy = QString::fromStdString(Media().Path("月亮 代表#我的心.wav"));
  ASSERT_TRUE(QFile::copy(QString::fromStdString(MediaPath("clip.wav")), copy));
  controller.SetMediaPath(copy);
  PlayOnceOpen(controller);
  EXPECT_EQ(controller.GetPlayState(), CPlaybackController::Playing)
      << host.listErrors.join(' ').toStdString();
  // The tighter bound is possible because a WAV file has no encoder delay.
  EXPECT_NEAR(static_cast<int>(controller.GetLength()), static_cast<int>(kClipMs), 50);
}

TEST_F(RealPlayback, AFileThatCannotBeOpenedIsReportedByName) {
  const std::string gone = Media().Path("gone.wav");
  controller.SetMediaPath(QString::fromStdString(gone));
  PlayOnceOpen(controller);
  EXPECT_EQ(controller.GetPlayState(), CPlaybackController::Stopped);
  // Compares the whole list, so the error must come once and with nothing beside it.
  EXPECT_EQ(host.listErrors,
            QStringList{QString::fromStdString("找不到文件" + Quoted(gone) + "。\n\n" +
                                               dgettext("gstreamer-1.0", "Resource not found."))});
}

// The length reads a device makes, each passed on to the real one, with the thread it ran on.
class CountedLengthReads {
 public:
  CMediaLengthCache::Measure Measure() {
    // The function keeps a pointer to this object, so the object has to outlive the device that
    // calls it; the tests declare it first.
    return [this](const std::string& path, CMediaLengthCache::Clock::time_point deadline,
                  const std::atomic<bool>& stop) {
      {
        // The lock covers the note and not the read that follows, so Threads can be asked while a
        // long read goes on.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_threads.push_back(std::this_thread::get_id());
      }
      return CGstMediaDevice::MeasureLengthByParsing(path, deadline, stop);
    };
  }
  // Returns a copy, which the caller can look at without the lock.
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
  CGstMediaDevice device(CGstMediaDevice::kDefaultOpenTimeoutMs, std::string(), reads.Measure());
  CPlaybackController controller{device};
  CFakePlaybackHost host{controller};
  controller.SetMediaPath(QString::fromStdString(MediaPath("clip.mp3")));
  // Each turn goes through a full stop and start, so a length kept just for the open medium would
  // be read three times.
  for (int start = 0; start < 3; ++start) {
    SCOPED_TRACE(start);
    PlayOnceOpen(controller);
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
    // Truncates and rewrites the same path, so that the name stays while the content changes.
    std::ofstream(song, std::ios::binary | std::ios::trunc) << in.rdbuf();
  };
  copy(MediaPath("clip.mp3"));
  CountedLengthReads reads;
  CGstMediaDevice device(CGstMediaDevice::kDefaultOpenTimeoutMs, std::string(), reads.Measure());

  device.Prepare(song);
  // A second request for the same file must not start a second read.
  device.Prepare(song);
  ASSERT_TRUE(device.Open(song).Succeeded());
  ClipLengthNear(device.Status(Item::Length), kClipMs);
  device.Close();
  ASSERT_TRUE(device.Open(song).Succeeded());
  ClipLengthNear(device.Status(Item::Length), kClipMs);
  device.Close();
  // Two requests ahead and two opens share one read, so the result also has to last beyond Close.
  ASSERT_EQ(reads.Threads().size(), 1u);
  // The read must not hold up the thread that chose the file.
  EXPECT_NE(reads.Threads().front(), std::this_thread::get_id());

  // Another song saved under the same name is another file.
  copy(MediaPath("tone3.mp3"));
  ASSERT_TRUE(device.Open(song).Succeeded());
  // Near 3000 rather than 2000: a length remembered by name alone would still be that of the first
  // song.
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
      // The extra parentheses keep the line from being taken for the declaration of a function.
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ASSERT_GT(bytes.size(), 4096u);
      std::ofstream out(cut, std::ios::binary | std::ios::trunc);
      // Two thirds of the 12 s WAV hold about 8 s of sound, while the header at its start still
      // tells of the whole.
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() * 2 / 3));
    }
    controller.SetMediaPath(QString::fromStdString(cut));
    PlayOnceOpen(controller);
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

    // Clears what the cut file may have reported, so the check below speaks for the next file
    // alone.
    host.Clear();
    Start("clip.wav");
    controller.OnPlayStop();
    EXPECT_TRUE(host.listErrors.isEmpty());
  }
}

namespace {

// The stream position the controller reads, and when it was read.
struct PositionRead {
  std::uint32_t positionMs;
  Clock::time_point at;
};

}  // namespace

TEST_F(RealPlayback, PlaysAtTheChosenSpeedAndTheTagIsTheStreamPosition) {
  struct RateCase {
    int index;
    double rate;
  };
  // Half and double are exact in binary, so the speed can be compared without a tolerance.
  for (const RateCase& c : {RateCase{0, 0.5}, RateCase{5, 2.0}}) {
    SCOPED_TRACE(c.rate);
    // Chosen while nothing plays, so the speed has to be carried into the play that Start begins.
    controller.SetRateIndex(c.index);
    ASSERT_EQ(controller.Rate(), c.rate);
    Start("tone12.mp3");
    // The flushing seek of the new speed settles first.
    RunFor(300);
    // The parts of a braced list are evaluated in order, so the clock is read right after the
    // position it belongs to.
    const PositionRead first{controller.ReadPosition(), Clock::now()};
    // At 2.0 the 12 s tone, with the skip below, lasts just long enough.
    RunFor(1500);
    const PositionRead second{controller.ReadPosition(), Clock::now()};
    const double wallMs = static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(second.at - first.at).count());
    const double streamMs = static_cast<double>(second.positionMs - first.positionMs);
    // At 2.0, 1500 ms on the clock should move the song by 3000; the 5 percent allow a ratio from
    // 1.9 to 2.1.
    EXPECT_NEAR(streamMs / wallMs, c.rate, c.rate * 0.05);

    // A skip moves 5 s of the song and the speed stays.
    controller.OnPlayForward();
    RunFor(300);
    // Begins a new measurement after the skip, or the 5 s jump would count as speed.
    const PositionRead skipped{controller.ReadPosition(), Clock::now()};
    RunFor(1000);
    const PositionRead later{controller.ReadPosition(), Clock::now()};
    const double skippedWallMs = static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(later.at - skipped.at).count());
    EXPECT_NEAR(static_cast<double>(later.positionMs - skipped.positionMs) / skippedWallMs, c.rate,
                c.rate * 0.05);
    controller.OnPlayStop();
    EXPECT_TRUE(host.listErrors.isEmpty()) << host.listErrors.join(' ').toStdString();
  }
}

TEST_F(RealPlayback, ASpeedChosenWhilePlayingAppliesAtOnce) {
  Start("tone12.mp3");
  RunFor(500);
  // The song is already playing at the normal speed when this comes, unlike in the test above.
  controller.SetRateIndex(0);
  RunFor(300);
  const PositionRead first{controller.ReadPosition(), Clock::now()};
  RunFor(1500);
  const PositionRead second{controller.ReadPosition(), Clock::now()};
  const double wallMs = static_cast<double>(
      std::chrono::duration_cast<std::chrono::milliseconds>(second.at - first.at).count());
  // At half speed, 1500 ms on the clock move the song by about 750.
  EXPECT_NEAR(static_cast<double>(second.positionMs - first.positionMs) / wallMs, 0.5, 0.025);
  // Pausing and going on keeps the speed.
  controller.OnPlayPause();
  PlayOnceOpen(controller);
  RunFor(300);
  // Measured from a reading after the resume, so the pause itself does not lower the ratio.
  const PositionRead resumed{controller.ReadPosition(), Clock::now()};
  RunFor(1500);
  const PositionRead after{controller.ReadPosition(), Clock::now()};
  const double resumedWallMs = static_cast<double>(
      std::chrono::duration_cast<std::chrono::milliseconds>(after.at - resumed.at).count());
  EXPECT_NEAR(static_cast<double>(after.positionMs - resumed.positionMs) / resumedWallMs, 0.5,
              0.025);
  EXPECT_TRUE(host.listErrors.isEmpty()) << host.listErrors.join(' ').toStdString();
}
