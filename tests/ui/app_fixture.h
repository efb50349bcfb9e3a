#pragma once

#include <QApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

#include "app/versetta_app.h"
#include "document/versetta_doc.h"
#include "tests/audio/event_loop_wait.h"
#include "tests/audio/fake_media_device.h"
#include "tests/ui/fake_prompts.h"
#include "tests/ui/scripted_writer.h"
#include "ui/main_frame.h"
#include "ui/tag_commands.h"
#include "ui/versetta_view.h"

// The whole program as it starts without arguments: one document, frame and view, with the
// dialogs answered by `prompts` and the files written through `writer`.
class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override { StartProgram(); }

  // Starts the whole program; with `device`, over that player instead of GStreamer.
  void StartProgram(std::unique_ptr<MediaDevice> device = nullptr) {
    StartProgramWith(CAppServices{.device = std::move(device)});
  }

  // Starts the whole program on `services` (the dialogs and the writer are the fixture's) with
  // the command line `arguments`; whatever ran before goes first.
  void StartProgramWith(CAppServices services, const QStringList& arguments = {}) {
    app.reset();
    services.prompts = &prompts;
    services.writer = &writer;
    app = std::make_unique<CVersettaApp>(std::move(services));
    ASSERT_TRUE(app->InitInstance(arguments));
    frame = app->GetMainWnd();
    doc = app->GetDocument();
    view = frame->GetActiveView();
  }

  // Starts the whole program over a scripted player, so that each read gives a chosen position.
  CFakeMediaDevice* StartOnScriptedPlayer() {
    auto owned = std::make_unique<CFakeMediaDevice>();
    CFakeMediaDevice* player = owned.get();
    StartProgram(std::move(owned));
    return player;
  }

  // Every audio file the user chooses is examined by the probe process before the window takes
  // it; true once that is over.
  bool WaitForExamination(int timeoutMs = 30000) {
    return RunEventLoopUntil([this] { return !view->IsExaminingMedia(); }, timeoutMs);
  }

  // GStreamer opens a medium in the background: F4 plays once the open is done; true once it
  // is over.
  bool WaitForOpen(int timeoutMs = 15000) {
    return RunEventLoopUntil([this] { return !view->Playback().IsOpening(); }, timeoutMs);
  }

  void TearDown() override { app.reset(); }

  FakePrompts prompts;
  ScriptedWriter writer;
  std::unique_ptr<CVersettaApp> app;
  CMainFrame* frame = nullptr;
  CVersettaDoc* doc = nullptr;
  CVersettaView* view = nullptr;
};
