// Autosave of a 100,000-line lyrics text in the whole program (offscreen). BM_AutosaveOnTheWindow
// is what the window's thread spends when the autosave comes due: the copy of the document
// handed to the writer. BM_AutosaveWrite is what the writer's thread then does: the file's bytes,
// their hash and the atomic write. BM_Keystroke types at the end of the text, alone and while
// an autosave of that text is being written, which is what typing would wait for, and, for
// comparison, while another thread only spins for as long as a write takes.
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "app/autosave.h"
#include "app/versetta_app.h"
#include "bench/program_benchmarks.h"
#include "core/time_tag.h"
#include "document/recovery_record.h"
#include "document/recovery_store.h"
#include "document/versetta_doc.h"
#include "ui/main_frame.h"
#include "ui/versetta_view.h"

namespace {

CVersettaApp* g_pApp = nullptr;
// About what BM_AutosaveWrite takes.
constexpr std::chrono::milliseconds kWriteTime{20};

// GBK: 第 B5DA, 行 D0D0, 的 B5C4, 歌 B8E8, 词 B4CA
std::string ShortLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += "\r\n";
    AppendTimeTag(text, static_cast<std::uint32_t>(i) * 30);
    text += "\xB5\xDA" + std::to_string(i + 1) + "\xD0\xD0\xB5\xC4\xB8\xE8\xB4\xCA la la";
  }
  return text;
}

const std::string& Text() {
  static const std::string text = ShortLines(100000);
  return text;
}

void OpenModified() {
  CVersettaDoc* doc = g_pApp->GetDocument();
  if (doc->GetLyrics().size() < Text().size()) doc->SetLyrics(Text());
  doc->SetModifiedFlag(true);
  g_pApp->GetMainWnd()->GetActiveView()->moveCursor(QTextCursor::End);
  QApplication::processEvents();
}

void Type(CVersettaView* view) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QApplication::sendEvent(view, &press);
  QApplication::sendEvent(view, &release);
  QApplication::processEvents();
}

void BM_AutosaveOnTheWindow(benchmark::State& state) {
  OpenModified();
  CAutosave& autosave = *g_pApp->GetAutosave();
  CVersettaView* view = g_pApp->GetMainWnd()->GetActiveView();
  for (auto _ : state) {
    autosave.SaveNow();
    state.PauseTiming();
    // A changed text each time, so that every autosave is written, outside the time.
    autosave.Flush();
    Type(view);
    state.ResumeTiming();
  }
  state.SetLabel("100,000 lines, " + std::to_string(Text().size() / 1024) + " KB");
}
BENCHMARK(BM_AutosaveOnTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_AutosaveWrite(benchmark::State& state) {
  OpenModified();
  CRecoveryRecord record = g_pApp->GetDocument()->RecoveryRecord();
  record.savedAt = QDateTime::currentDateTimeUtc();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("bench.recovery"));
  for (auto _ : state) {
    QString error;
    if (!CRecoveryStore::WriteFile(path, record.Serialize(), &error)) {
      state.SkipWithError(error.toUtf8().constData());
      break;
    }
  }
  state.SetLabel("100,000 lines");
}
BENCHMARK(BM_AutosaveWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

enum class Beside { Nothing, AutosaveWrite, SpinningThread };

void BM_Keystroke(benchmark::State& state) {
  const auto beside = static_cast<Beside>(state.range(0));
  OpenModified();
  CAutosave& autosave = *g_pApp->GetAutosave();
  CVersettaView* view = g_pApp->GetMainWnd()->GetActiveView();
  for (auto _ : state) {
    state.PauseTiming();
    autosave.Flush();
    std::thread spinning;
    if (beside == Beside::AutosaveWrite) autosave.SaveNow();
    if (beside == Beside::SpinningThread) {
      spinning = std::thread([] {
        const auto start = std::chrono::steady_clock::now();
        for (long spins = 0; std::chrono::steady_clock::now() - start < kWriteTime; ++spins) {
          benchmark::DoNotOptimize(spins);
        }
      });
    }
    state.ResumeTiming();
    Type(view);
    state.PauseTiming();
    if (spinning.joinable()) spinning.join();
    state.ResumeTiming();
  }
  autosave.Flush();
  state.SetLabel(beside == Beside::Nothing         ? "100,000 lines"
                 : beside == Beside::AutosaveWrite ? "100,000 lines, autosave being written"
                                                   : "100,000 lines, a thread spinning 20 ms");
}
BENCHMARK(BM_Keystroke)
    ->Arg(static_cast<int>(Beside::Nothing))
    ->Arg(static_cast<int>(Beside::AutosaveWrite))
    ->Arg(static_cast<int>(Beside::SpinningThread))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksInTheProgram(argc, argv, g_pApp); }
