// How long F4 holds the window when it starts playback from Stopped, on a 60-minute MP3 without
// a Xing header (whose length GStreamer only knows after reading every frame). Plays through
// the playback controller and the GStreamer device, as the window does, into
// VERSETTA_AUDIO_SINK ("fakesink sync=true" unless set).
//   play_start_bench [ROUNDS]
#include "audio/gst_media_device.h"
#include "audio/playback_controller.h"
#include "bench/playback_null_host.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gst/gst.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kMinutes = 60;

// One minute of tone, encoded without a Xing header, then repeated: frames of a constant bit
// rate follow one another, so the copies read as one long stream.
bool WriteLongMp3(const QString& folder, std::string* path) {
  const std::string minute =
      QFile::encodeName(folder + QStringLiteral("/minute.mp3")).toStdString();
  const std::string description =
      "audiotestsrc num-buffers=600 samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2 ! "
      "audioconvert ! lamemp3enc target=bitrate bitrate=128 cbr=true ! filesink location=\"" +
      minute + "\"";
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  if (pipeline == nullptr || error != nullptr) {
    std::fprintf(stderr, "cannot encode: %s\n", error != nullptr ? error->message : "?");
    return false;
  }
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* message = gst_bus_timed_pop_filtered(
      bus, GST_CLOCK_TIME_NONE, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  const bool ok = message != nullptr && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
  if (message != nullptr) gst_message_unref(message);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(bus);
  gst_object_unref(pipeline);
  if (!ok) return false;

  std::ifstream in(minute, std::ios::binary);
  const std::string frames((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  *path = QFile::encodeName(folder + QStringLiteral("/hour.mp3")).toStdString();
  std::ofstream out(*path, std::ios::binary);
  for (int i = 0; i < kMinutes; ++i) out.write(frames.data(), static_cast<long>(frames.size()));
  return static_cast<bool>(out);
}

double StartMs(CPlaybackController& controller, CPlaybackNullHost& host) {
  QElapsedTimer timer;
  timer.start();
  controller.OnPlayPlay();
  // The device prerolls in the background; the start is over once it plays.
  while (controller.IsOpening()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  if (host.m_bFailed || controller.GetPlayState() != CPlaybackController::Playing) {
    std::fprintf(stderr, "playback did not start\n");
    std::exit(1);
  }
  return ms;
}

void Print(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("%-50s median %7.1f ms, max %7.1f ms (%zu starts)\n", what, times[times.size() / 2],
              times.back(), times.size());
}

}  // namespace

int main(int argc, char** argv) {
  setenv("VERSETTA_AUDIO_SINK", "fakesink sync=true", 0);
  QCoreApplication app(argc, argv);
  gst_init(nullptr, nullptr);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

  QTemporaryDir folder;
  std::string path;
  if (!folder.isValid() || !WriteLongMp3(folder.path(), &path)) return 1;

  std::vector<double> unprepared;
  std::vector<double> chosen;
  std::vector<double> again;
  const QString song = QFile::decodeName(path.c_str());
  for (int round = 0; round < rounds; ++round) {
    // A new window each round: nothing is known about the file yet.
    {
      CGstMediaDevice device;
      CPlaybackController controller(device);
      CPlaybackNullHost host(controller);
      // The path set without choosing it first, so that nothing is read ahead.
      controller.SetMediaPath(song);
      unprepared.push_back(StartMs(controller, host));
      controller.OnPlayStop();
    }
    CGstMediaDevice device;
    CPlaybackController controller(device);
    CPlaybackNullHost host(controller);
    // Chosen in the open dialog, then played a second later.
    controller.PrepareMedia(song);
    QThread::msleep(1000);
    controller.SetMediaPath(song);
    chosen.push_back(StartMs(controller, host));
    if (round == 0) {
      std::printf("length %u ms\n", controller.GetLength());
    }
    for (int i = 0; i < 3; ++i) {
      controller.OnPlayStop();
      again.push_back(StartMs(controller, host));
    }
    controller.OnPlayStop();
  }
  Print("F4 from Stopped, the path set without choosing:", unprepared);
  Print("F4 from Stopped, 1 s after choosing the file:", chosen);
  Print("F4 from Stopped again (after F6):", again);
  return 0;
}
