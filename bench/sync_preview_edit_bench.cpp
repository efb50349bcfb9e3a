// Typing at the end of a long lyrics text in the whole program (offscreen), with a song chosen,
// stopped or playing (into VERSETTA_AUDIO_SINK, "fakesink sync=true" unless set), and the
// synchronised preview shown or hidden: the process CPU time of one keystroke and of the
// repaint after it. Texts: 100,000 short lines with a tag each, and 8 MB of long lines with a
// tag each. BM_FirstPressAfterOpening is the first F1 after a file was opened, with the pane
// shown.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/versetta_app.h"
#include "audio/playback_controller.h"
#include "bench/program_benchmarks.h"
#include "core/time_tag.h"
#include "document/versetta_doc.h"
#include "ui/command_ids.h"
#include "ui/main_frame.h"
#include "ui/sync_preview.h"
#include "ui/versetta_view.h"

namespace {

CVersettaApp* g_pApp = nullptr;
QString g_strSong;

constexpr int kSongSeconds = 600;
constexpr int kRate = 8000;

// GBK: 第 B5DA, 行 D0D0, 的 B5C4, 歌 B8E8, 词 B4CA
const std::string kDi = "\xB5\xDA";
const std::string kHang = "\xD0\xD0";
const std::string kLyric = "\xB5\xC4\xB8\xE8\xB4\xCA";

std::string ShortLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += "\r\n";
    AppendTimeTag(text, static_cast<std::uint32_t>(i) * 30);
    text += kDi + std::to_string(i + 1) + kHang + kLyric + " la la";
  }
  return text;
}

// Lines of about 400 bytes, half of them Chinese, until the text holds `bytes`.
std::string LongLines(std::size_t bytes) {
  std::string line;
  while (line.size() < 400) line += kLyric + " words and " + kDi + kHang + " ";
  std::string text;
  text.reserve(bytes + line.size());
  for (std::uint32_t i = 0; text.size() < bytes; ++i) {
    if (!text.empty()) text += "\r\n";
    AppendTimeTag(text, i * 100);
    text += line;
  }
  return text;
}

enum class Text { ShortLines100k, LongLines8MB };

const std::string& TextOf(Text which) {
  static const std::string shortLines = ShortLines(100000);
  static const std::string longLines = LongLines(8u << 20);
  return which == Text::ShortLines100k ? shortLines : longLines;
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
  const std::uint32_t data = kSongSeconds * kRate * 2;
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

void Open(const std::string& text) {
  CVersettaDoc* doc = g_pApp->GetDocument();
  doc->SetLyrics(text);
  CVersettaView* view = g_pApp->GetMainWnd()->GetActiveView();
  view->moveCursor(QTextCursor::End);
  QApplication::processEvents();
}

void BM_KeystrokeAtTheEnd(benchmark::State& state) {
  const auto which = static_cast<Text>(state.range(0));
  const bool playing = state.range(1) != 0;
  const bool shown = state.range(2) != 0;
  CMainFrame* frame = g_pApp->GetMainWnd();
  CVersettaView* view = frame->GetActiveView();
  auto* pane = frame->findChild<CSyncPreview*>();
  pane->setHidden(!shown);
  Open(TextOf(which));
  view->SetMediaPath(g_strSong);
  if (playing) {
    frame->Action(ID_PLAY_PLAY)->trigger();
    QApplication::processEvents();
  }
  const int buildsBefore = pane->IndexBuilds();
  for (auto _ : state) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(view, &press);
    QApplication::sendEvent(view, &release);
    // The repaint after the keystroke, and whatever else is due.
    QApplication::processEvents();
  }
  state.counters["index_builds"] = pane->IndexBuilds() - buildsBefore;
  if (playing) frame->Action(ID_PLAY_STOP)->trigger();
  QApplication::processEvents();
  state.SetLabel(std::string(which == Text::ShortLines100k ? "100,000 lines" : "8 MB") +
                 (playing ? ", playing" : ", stopped") +
                 (shown ? ", pane shown" : ", pane hidden"));
}
BENCHMARK(BM_KeystrokeAtTheEnd)
    ->ArgsProduct({{static_cast<int>(Text::ShortLines100k), static_cast<int>(Text::LongLines8MB)},
                   {0, 1},
                   {1, 0}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Opening is left out of the time; the first press after it is timed.
void BM_FirstPressAfterOpening(benchmark::State& state) {
  const auto which = static_cast<Text>(state.range(0));
  CMainFrame* frame = g_pApp->GetMainWnd();
  CVersettaView* view = frame->GetActiveView();
  frame->findChild<CSyncPreview*>()->setHidden(false);
  view->SetMediaPath(g_strSong);
  for (auto _ : state) {
    state.PauseTiming();
    Open(TextOf(which));
    view->moveCursor(QTextCursor::Start);
    state.ResumeTiming();
    frame->Action(ID_TAG_ADD)->trigger();
    QApplication::processEvents();
  }
  state.SetLabel(which == Text::ShortLines100k ? "100,000 lines" : "8 MB");
}
BENCHMARK(BM_FirstPressAfterOpening)
    ->Arg(static_cast<int>(Text::ShortLines100k))
    ->Arg(static_cast<int>(Text::LongLines8MB))
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksInTheProgram(argc, argv, g_pApp, [](const CPrivateFolders& folders) {
    g_strSong = folders.FilePath(QStringLiteral("song.wav"));
    return WriteSilence(g_strSong);
  });
}
