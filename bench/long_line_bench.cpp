// Lyrics files whose one long line runs from 100 KB to the largest file the program opens
// (8 MB), in the whole program on the offscreen platform: opening the file, and F1 with the caret
// in the middle and at the end of the long line, by line and by character. Each time holds the
// window's repaint that follows, which is where a paragraph of that size used to be laid out.
// Goals: an open under 2 s, a press under 50 ms.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/versetta_app.h"
#include "bench/program_benchmarks.h"
#include "document/editor_bytes.h"
#include "document/versetta_doc.h"
#include "ui/command_ids.h"
#include "ui/main_frame.h"
#include "ui/versetta_view.h"

namespace {

CVersettaApp* g_pApp = nullptr;
QTemporaryDir* g_pFiles = nullptr;

// The largest file the program opens; the header and the short lines fit in what is left.
constexpr std::size_t kLargestFile = 8u << 20;

enum class Kind { Letters, Words, ChineseGbk, ChineseUtf8 };

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Letters:
      return "letters without spaces";
    case Kind::Words:
      return "words with spaces";
    case Kind::ChineseGbk:
      return "Chinese, GBK";
    case Kind::ChineseUtf8:
      return "Chinese, UTF-8";
  }
  return "";
}

// The character the line repeats (歌 in GBK, 你 in UTF-8), and the bytes it takes.
std::string Unit(Kind kind) {
  switch (kind) {
    case Kind::Letters:
      return "abcdefghijklmnopqrstuvwxyz";
    case Kind::Words:
      return "la lala ";
    case Kind::ChineseGbk:
      return "\xB8\xE8";
    case Kind::ChineseUtf8:
      return "\xE4\xBD\xA0";
  }
  return "";
}

std::size_t LineBytes(int sizeArg) {
  switch (sizeArg) {
    case 0:
      return 100u << 10;
    case 1:
      return 1u << 20;
    default:
      return kLargestFile - 1024;
  }
}

const char* SizeName(int sizeArg) {
  return sizeArg == 0 ? "100 KB" : sizeArg == 1 ? "1 MB" : "8 MB";
}

// Writes the file once per kind and size: a header, a short line, the long line, a short line.
QString LyricsFile(Kind kind, int sizeArg, std::size_t* longStart, std::size_t* longEnd) {
  const std::string unit = Unit(kind);
  std::string line;
  const std::size_t bytes = LineBytes(sizeArg);
  line.reserve(bytes + unit.size());
  while (line.size() + unit.size() <= bytes) line += unit;
  const std::string head = "[ar:]\r\n[ti:]\r\n[al:]\r\n[by:]\r\n\r\nfirst\r\n";
  // The editor holds the text below the header.
  *longStart = 7;
  *longEnd = *longStart + line.size();
  const QString path =
      g_pFiles->filePath(QStringLiteral("%1-%2.kok").arg(static_cast<int>(kind)).arg(sizeArg));
  if (!QFile::exists(path)) {
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
    out << head << line << "\r\nlast";
  }
  return path;
}

void Open(const QString& path, benchmark::State& state) {
  CVersettaDoc* doc = g_pApp->GetDocument();
  if (!doc->ReadLyricsFile(path)) state.SkipWithError("the file was not opened");
  QApplication::processEvents();
}

void Label(benchmark::State& state, Kind kind, int sizeArg, const char* more) {
  state.SetLabel(std::string(SizeName(sizeArg)) + ", " + KindName(kind) + more);
}

void BM_OpenLongLine(benchmark::State& state) {
  const auto kind = static_cast<Kind>(state.range(0));
  const int sizeArg = static_cast<int>(state.range(1));
  std::size_t start = 0;
  std::size_t end = 0;
  const QString path = LyricsFile(kind, sizeArg, &start, &end);
  for (auto _ : state) Open(path, state);
  Label(state, kind, sizeArg, "");
}

void BM_TagAddInLongLine(benchmark::State& state) {
  const auto kind = static_cast<Kind>(state.range(0));
  const int sizeArg = static_cast<int>(state.range(1));
  const bool atEnd = state.range(2) != 0;
  const bool precise = state.range(3) != 0;
  std::size_t start = 0;
  std::size_t end = 0;
  Open(LyricsFile(kind, sizeArg, &start, &end), state);
  CVersettaDoc* doc = g_pApp->GetDocument();
  doc->SetPrecise(precise);
  CMainFrame* frame = g_pApp->GetMainWnd();
  CVersettaView* view = frame->GetActiveView();
  QAction* f1 = frame->Action(ID_TAG_ADD);
  // A character boundary: the line repeats whole units.
  const std::size_t unit = Unit(kind).size();
  const std::size_t caret = atEnd ? end - unit : start + (end - start) / unit / 2 * unit;
  for (auto _ : state) {
    state.PauseTiming();
    // Every press starts from the same place; each tag before it moves the caret's bytes on.
    const std::size_t tags = doc->GetLyrics().size() - (end - start) - 13;
    view->SetSel(caret + tags, caret + tags);
    QApplication::processEvents();
    state.ResumeTiming();
    f1->trigger();
    QApplication::processEvents();
  }
  Label(state, kind, sizeArg,
        std::string(atEnd ? ", caret at the end" : ", caret in the middle")
            .append(precise ? ", by character" : ", by line")
            .c_str());
  doc->SetModifiedFlag(false);
}

void Arguments(benchmark::internal::Benchmark* bench, bool tagging) {
  for (int kind = 0; kind < 4; ++kind) {
    for (int size = 0; size < 3; ++size) {
      if (!tagging) {
        bench->Args({kind, size});
        continue;
      }
      for (int atEnd = 0; atEnd < 2; ++atEnd) {
        for (int precise = 0; precise < 2; ++precise) bench->Args({kind, size, atEnd, precise});
      }
    }
  }
}

BENCHMARK(BM_OpenLongLine)
    ->Apply([](benchmark::internal::Benchmark* b) { Arguments(b, false); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_TagAddInLongLine)
    ->Apply([](benchmark::internal::Benchmark* b) { Arguments(b, true); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir files;
  g_pFiles = &files;
  return RunBenchmarksInTheProgram(argc, argv, g_pApp);
}
