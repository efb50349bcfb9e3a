#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

#include "app/versetta_app.h"
#include "document/versetta_doc.h"
#include "tests/ui/fake_prompts.h"
#include "tests/ui/scripted_writer.h"
#include "ui/main_frame.h"
#include "ui/versetta_view.h"

// The whole program as it starts without arguments: one document, frame and view, with the
// dialogs answered by `prompts` and the files written through `writer`.
class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<CVersettaApp>(CAppServices{.prompts = &prompts, .writer = &writer});
    ASSERT_TRUE(app->InitInstance({}));
    frame = app->GetMainWnd();
    doc = app->GetDocument();
    view = frame->GetActiveView();
  }

  void TearDown() override { app.reset(); }

  FakePrompts prompts;
  ScriptedWriter writer;
  std::unique_ptr<CVersettaApp> app;
  CMainFrame* frame = nullptr;
  CVersettaDoc* doc = nullptr;
  CVersettaView* view = nullptr;
};
