// Decodes one audio file to its outline the way the window has it done: through the probe
// program, until the window holds the peaks and onsets. Prints the wall time, the window's own
// memory before and at its highest, and the probe's highest.
//   analysis_bench PROBE FILE
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>

#include <cstdio>

#include "audio/audio_analysis.h"
#include "tests/audio/event_loop_wait.h"

namespace {

// A line of /proc/self/status, in kB.
long StatusKb(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(key))
      return line.mid(static_cast<qsizetype>(qstrlen(key))).trimmed().split(' ').first().toLong();
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fputs("usage: analysis_bench PROBE FILE\n", stderr);
    return 2;
  }
  CAudioAnalysis analysis(QString::fromLocal8Bit(argv[1]));
  bool done = false;
  bool ready = false;
  std::size_t onsets = 0;
  QObject::connect(&analysis, &CAudioAnalysis::analysisReady,
                   [&](const QString&, const CAudioAnalysis::SResult& result) {
                     done = ready = true;
                     onsets = result.onsets->Times().size();
                   });
  QObject::connect(&analysis, &CAudioAnalysis::analysisFailed,
                   [&](const QString&, const QString& reason) {
                     done = true;
                     std::fprintf(stderr, "%s\n", reason.toUtf8().constData());
                   });
  const long rssBefore = StatusKb("VmRSS:");
  QElapsedTimer clock;
  clock.start();
  analysis.Analyse(QString::fromLocal8Bit(argv[2]));
  RunEventLoopUntil([&] { return done; }, 3600000);
  const qint64 elapsed = clock.elapsed();
  if (!ready) return 1;
  rusage children{};
  getrusage(RUSAGE_CHILDREN, &children);
  std::printf(
      "wall_ms %lld window_rss_before_kb %ld window_hwm_kb %ld probe_maxrss_kb %ld onsets %zu\n",
      static_cast<long long>(elapsed), rssBefore, StatusKb("VmHWM:"), children.ru_maxrss, onsets);
  return 0;
}
