// The CPU of playing a generated song in the whole program with the waveform strip shown or
// hidden: the strip gets the song's real peaks and onsets (computed here from the same samples
// the WAV holds, as the decoder would hand them over) and a lyrics text tagged character by
// character. Plays the whole file into VERSETTA_AUDIO_SINK ("fakesink sync=true" unless set)
// and prints the process CPU seconds and the wall seconds of the play.
//   waveform_playback_bench shown|hidden [SECONDS]
// bench/waveform_playback_bench.sh runs it in the real window under Xvfb, shown and hidden in
// turn, and measures the X server's share as well.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/versetta_app.h"
#include "audio/playback_controller.h"
#include "bench/generated_song.h"
#include "bench/private_folders.h"
#include "document/versetta_doc.h"
#include "ui/command_ids.h"
#include "ui/main_frame.h"
#include "ui/versetta_view.h"
#include "ui/waveform_strip.h"

namespace {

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

bool WriteSong(const QString& path, int seconds) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const std::uint32_t samples = static_cast<std::uint32_t>(seconds) * generated_song::kRate;
  file.write("RIFF");
  Put(file, 36 + samples * 2, 4);
  file.write("WAVEfmt ");
  Put(file, 16, 4);
  Put(file, 1, 2);
  Put(file, 1, 2);
  Put(file, generated_song::kRate, 4);
  Put(file, generated_song::kRate * 2, 4);
  Put(file, 2, 2);
  Put(file, 16, 2);
  file.write("data");
  Put(file, samples * 2, 4);
  QByteArray data(static_cast<qsizetype>(samples) * 2, '\0');
  for (std::uint32_t i = 0; i < samples; ++i) {
    const auto value = static_cast<std::int16_t>(generated_song::SampleAt(i) * 32000.0F);
    data[static_cast<qsizetype>(2 * i)] = static_cast<char>(value & 0xFF);
    data[static_cast<qsizetype>(2 * i + 1)] = static_cast<char>((value >> 8) & 0xFF);
  }
  file.write(data);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("VERSETTA_AUDIO_SINK", "fakesink sync=true", 0);
  const CPrivateFolders folders;
  QApplication app(argc, argv);
  const bool shown = argc > 1 && std::strcmp(argv[1], "hidden") != 0;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 30;
  const QString song = folders.FilePath(QStringLiteral("song.wav"));
  if (!WriteSong(song, seconds)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(song));
    return 1;
  }
  CVersettaApp program;
  if (!program.InitInstance({})) return 1;
  CMainFrame& frame = *program.GetMainWnd();
  frame.GetActiveDocument()->SetLyrics(generated_song::Lyrics(seconds));
  auto* strip = frame.findChild<CWaveformStrip*>();
  strip->setHidden(!shown);
  strip->SetPeaks(generated_song::Peaks(seconds));
  strip->SetOnsets(generated_song::Onsets(seconds));
  // The window up and painted before the measured play.
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 1000) app.processEvents(QEventLoop::AllEvents, 50);

  CVersettaView* view = frame.GetActiveView();
  view->SetMediaPath(song);
  const double before = CpuSeconds();
  const int rendersBefore = strip->PictureRenders();
  QElapsedTimer wall;
  wall.start();
  frame.Action(ID_PLAY_PLAY)->trigger();
  while (view->Playback().GetPlayState() != CPlaybackController::Stopped) {
    app.processEvents(QEventLoop::WaitForMoreEvents);
  }
  std::printf("%s: %.3f s cpu over %.3f s (%d pictures, %d repaints asked)\n",
              shown ? "shown" : "hidden", CpuSeconds() - before,
              static_cast<double>(wall.elapsed()) / 1000.0, strip->PictureRenders() - rendersBefore,
              strip->RepaintRequests());
  return 0;
}
