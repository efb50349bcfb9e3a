// Plays one file through the playback controller and the GStreamer device, with the 10 ms
// poll running, as the editor does, and reports what the position queries cost.
//   playback_bench FILE [RATE]            RATE one of CPlaybackController::kRates
//   playback_bench --poll-only SECONDS   the bare 10 ms timer, doing nothing: the floor
// CPU time is best measured from outside (bench/playback_bench.sh runs it under time(1)
// beside gst-launch-1.0); the figures printed here are the process's own view.
#include "audio/gst_media_device.h"
#include "audio/playback_controller.h"
#include "bench/playback_null_host.h"
#include "bench/playback_timed_device.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

void PrintCpu(const char* what) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%s: cpu user %.3f s sys %.3f s\n", what, Seconds(usage.ru_utime),
              Seconds(usage.ru_stime));
}

int PollOnly(QCoreApplication& app, int seconds) {
  QTimer poll;
  poll.setTimerType(Qt::PreciseTimer);
  poll.setInterval(CPlaybackController::kPollIntervalMs);
  long ticks = 0;
  QObject::connect(&poll, &QTimer::timeout, &app, [&ticks] { ++ticks; });
  QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
  poll.start();
  app.exec();
  std::printf("%ld ticks\n", ticks);
  PrintCpu("poll only");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--poll-only") == 0) {
    return PollOnly(app, std::atoi(argv[2]));
  }
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s FILE [RATE] | --poll-only SECONDS\n", argv[0]);
    return 2;
  }
  CGstMediaDevice gstDevice;
  CPlaybackTimedDevice device(gstDevice);
  CPlaybackController controller(device);
  CPlaybackNullHost host(controller);
  QObject::connect(&controller, &CPlaybackController::stateChanged, &app, [](int state) {
    if (state == CPlaybackController::Stopped) {
      QCoreApplication::quit();
    }
  });
  controller.SetMediaPath(QFile::decodeName(argv[1]));
  if (argc == 3) {
    const double rate = std::atof(argv[2]);
    const auto& rates = CPlaybackController::kRates;
    const auto it = std::find(rates.begin(), rates.end(), rate);
    if (it == rates.end()) {
      std::fprintf(stderr, "no such speed: %s\n", argv[2]);
      return 2;
    }
    controller.SetRateIndex(static_cast<int>(it - rates.begin()));
  }

  QElapsedTimer wall;
  wall.start();
  controller.OnPlayPlay();
  while (controller.IsOpening()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (host.m_bFailed || controller.GetPlayState() != CPlaybackController::Playing) {
    return 1;
  }
  app.exec();
  const double elapsed = static_cast<double>(wall.elapsed()) / 1000.0;

  std::vector<long long> times = device.QueryTimesNs();
  std::sort(times.begin(), times.end());
  const auto at = [&times](double fraction) {
    return times.empty() ? 0.0
                         : static_cast<double>(times[static_cast<std::size_t>(
                               fraction * static_cast<double>(times.size() - 1))]) /
                               1000.0;
  };
  std::printf("wall %.2f s, polls shown %ld\n", elapsed, host.m_nShown);
  PrintCpu("playback");
  std::printf("position query: %zu samples, median %.1f us, p99 %.1f us, max %.1f us\n",
              times.size(), at(0.5), at(0.99), at(1.0));
  return 0;
}
