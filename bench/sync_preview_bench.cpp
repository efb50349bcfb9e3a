// The CPU cost of the synchronised preview: plays a 30 s file in the whole program (offscreen,
// into VERSETTA_AUDIO_SINK, "fakesink sync=true" unless set) over a 2,000-line precise text,
// once with the preview shown and once hidden, and prints the process CPU time of each.
//   sync_preview_bench [ROUNDS]
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/versetta_app.h"
#include "audio/playback_controller.h"
#include "bench/private_folders.h"
#include "core/time_tag.h"
#include "document/versetta_doc.h"
#include "ui/command_ids.h"
#include "ui/main_frame.h"
#include "ui/sync_preview.h"
#include "ui/versetta_view.h"

namespace {

constexpr int kSeconds = 30;
constexpr int kLines = 2000;
constexpr int kRate = 8000;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void Put(QFile& file, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    const char byte = static_cast<char>(value >> (8 * i));
    file.write(&byte, 1);
  }
}

bool WriteSilence(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const std::uint32_t data = kSeconds * kRate * 2;
  file.write("RIFF");
  Put(file, 36 + data, 4);
  file.write("WAVEfmt ");
  Put(file, 16, 4);
  Put(file, 1, 2);
  Put(file, 1, 2);
  Put(file, kRate, 4);
  Put(file, kRate * 2, 4);
  Put(file, 2, 2);
  Put(file, 16, 2);
  file.write("data");
  Put(file, data, 4);
  file.write(QByteArray(static_cast<qsizetype>(data), '\0'));
  return true;
}

// Lines one after another over the whole song, each with a tag in front of every character
// and one at its end, so that the current line and its fill change at almost every poll.
std::string PreciseText() {
  std::string text;
  const std::uint32_t lineMs = kSeconds * 1000 / kLines;
  for (int line = 0; line < kLines; ++line) {
    const std::uint32_t start = static_cast<std::uint32_t>(line) * lineMs;
    for (int c = 0; c < 4; ++c) {
      text += FormatTimeTag(start + static_cast<std::uint32_t>(c) * lineMs / 4);
      text += "\xB8\xE8";  // 歌
    }
    text += FormatTimeTag(start + lineMs);
    text += "\r\n";
  }
  return text;
}

double PlayOnce(QApplication& app, CMainFrame& frame, const QString& song) {
  CVersettaView* view = frame.GetActiveView();
  view->SetMediaPath(song);
  const double before = CpuSeconds();
  frame.Action(ID_PLAY_PLAY)->trigger();
  while (view->Playback().GetPlayState() != CPlaybackController::Stopped) {
    app.processEvents(QEventLoop::WaitForMoreEvents);
  }
  return CpuSeconds() - before;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("VERSETTA_AUDIO_SINK", "fakesink sync=true", 0);
  const CPrivateFolders folders;
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 1;
  const QString song = folders.FilePath(QStringLiteral("song.wav"));
  if (!WriteSilence(song)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(song));
    return 1;
  }
  CVersettaApp program;
  if (!program.InitInstance({})) return 1;
  CMainFrame& frame = *program.GetMainWnd();
  frame.GetActiveDocument()->SetLyrics(PreciseText());
  auto* pane = frame.findChild<CSyncPreview*>();
  double shown = 0;
  double hidden = 0;
  for (int round = 0; round < rounds; ++round) {
    pane->setHidden(false);
    const int repaintsBefore = pane->RepaintRequests();
    const double s = PlayOnce(app, frame, song);
    const int repaints = pane->RepaintRequests() - repaintsBefore;
    pane->setHidden(true);
    const double h = PlayOnce(app, frame, song);
    std::printf("round %d: shown %.3f s cpu (%d repaints, %d index builds), hidden %.3f s cpu\n",
                round + 1, s, repaints, pane->IndexBuilds(), h);
    shown += s;
    hidden += h;
  }
  std::printf("%d lines, %d s: shown %.3f s, hidden %.3f s, ratio %.2f\n", kLines, kSeconds, shown,
              hidden, hidden > 0 ? shown / hidden : 0.0);
  return 0;
}
