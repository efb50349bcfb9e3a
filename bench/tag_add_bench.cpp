// F1 (add a time tag) in the whole program, on the offscreen platform, with the caret on the
// last line of a long lyrics text: a text of 100,000 short lines, and an 8 MB text of long
// lines that wrap. Each press goes through the window's F1 action, as the key does; the repaint
// that follows is left out of the time.
#include <QApplication>
#include <QTemporaryDir>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/versetta_app.h"
#include "bench/program_benchmarks.h"
#include "document/versetta_doc.h"
#include "ui/command_ids.h"
#include "ui/main_frame.h"
#include "ui/versetta_view.h"

#include <QAction>

namespace {

CVersettaApp* g_pApp = nullptr;

// GBK: 第 B5DA, 行 D0D0, 的 B5C4, 歌 B8E8, 词 B4CA
const std::string kDi = "\xB5\xDA";
const std::string kHang = "\xD0\xD0";
const std::string kLyric = "\xB5\xC4\xB8\xE8\xB4\xCA";

std::string ShortLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += "\r\n";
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
  while (text.size() < bytes) {
    if (!text.empty()) text += "\r\n";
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

void BM_TagAddOnTheLastLine(benchmark::State& state) {
  const auto which = static_cast<Text>(state.range(0));
  const bool precise = state.range(1) != 0;
  CVersettaDoc* doc = g_pApp->GetDocument();
  CMainFrame* frame = g_pApp->GetMainWnd();
  CVersettaView* view = frame->GetActiveView();
  doc->SetPrecise(precise);
  doc->SetLyrics(TextOf(which));
  // The last line, in front of its last few characters.
  view->moveCursor(QTextCursor::End);
  view->moveCursor(QTextCursor::StartOfLine);
  QApplication::processEvents();
  QAction* f1 = frame->Action(ID_TAG_ADD);
  for (auto _ : state) {
    f1->trigger();
    state.PauseTiming();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(doc->GetLyrics().size());
  state.SetLabel(std::string(which == Text::ShortLines100k ? "100,000 lines" : "8 MB") +
                 (precise ? ", precise" : ", by line"));
}
BENCHMARK(BM_TagAddOnTheLastLine)
    ->ArgsProduct({{static_cast<int>(Text::ShortLines100k), static_cast<int>(Text::LongLines8MB)},
                   {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Ctrl+S of the 100,000-line text right after a press on its last line, into a file in a
// temporary folder: the whole text goes from the editor to the disk.
void BM_SaveAfterTagAdd(benchmark::State& state) {
  CVersettaDoc* doc = g_pApp->GetDocument();
  CMainFrame* frame = g_pApp->GetMainWnd();
  CVersettaView* view = frame->GetActiveView();
  const QTemporaryDir dir;
  doc->SetPrecise(false);
  doc->SetLyrics(TextOf(Text::ShortLines100k));
  doc->SetFilePath(dir.filePath(QStringLiteral("long.lrc")));
  view->moveCursor(QTextCursor::End);
  QApplication::processEvents();
  QAction* f1 = frame->Action(ID_TAG_ADD);
  QAction* save = frame->Action(ID_FILE_SAVE);
  for (auto _ : state) {
    state.PauseTiming();
    f1->trigger();
    QApplication::processEvents();
    state.ResumeTiming();
    save->trigger();
  }
  state.SetLabel("100,000 lines");
}
BENCHMARK(BM_SaveAfterTagAdd)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksInTheProgram(argc, argv, g_pApp); }
