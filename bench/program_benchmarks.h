#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

#include "app/versetta_app.h"
#include "bench/private_folders.h"
#include "document/versetta_doc.h"

// Runs the benchmarks the command line names inside the whole program, started on the offscreen
// platform over private folders; `running` is the program while they run. `beforeStart`, given
// the folders, prepares what the program needs first (a song to play) and may refuse to go on.
inline int RunBenchmarksInTheProgram(
    int argc, char** argv, CVersettaApp*& running,
    const std::function<bool(const CPrivateFolders&)>& beforeStart = {}) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("VERSETTA_AUDIO_SINK", "fakesink sync=true", 0);
  const CPrivateFolders folders;
  QApplication application(argc, argv);
  if (beforeStart && !beforeStart(folders)) return 1;
  CVersettaApp app;
  if (!app.InitInstance({})) return 1;
  running = &app;
  benchmark::Initialize(&argc, argv);
  const bool known = !benchmark::ReportUnrecognizedArguments(argc, argv);
  if (known) benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The document is modified: closing would ask to save it.
  app.GetDocument()->SetModifiedFlag(false);
  running = nullptr;
  return known ? 0 : 1;
}
