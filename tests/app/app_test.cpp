#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/versetta_app.h"
#include "document/versetta_doc.h"
#include "tests/ui/fake_prompts.h"
#include "ui/about_dlg.h"
#include "ui/command_ids.h"
#include "ui/main_frame.h"
#include "ui/versetta_view.h"

namespace {

TEST(VersionTest, PrintsTheVersionAndEnds) {
  for (const QStringList& arguments :
       {QStringList{"--version"}, QStringList{"-m", "x.mp3", "--version"}}) {
    SCOPED_TRACE(arguments.join(u' ').toStdString());
    QProcess process;
    // No display at all: the version must not need one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VERSETTA_BINARY), arguments);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).toStdString(),
              "Versetta 1.0 版 Build050122\n");
  }
}

TEST(ShellCommandTest, FirstBareArgumentNamesTheDocument) {
  QTemporaryDir dir;
  const QString lyrics = dir.filePath(QStringLiteral("晴天.lrc"));
  QFile file(lyrics);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[ar:x]\r\n[00:01.00]line\r\n");
  file.close();

  struct Row {
    const char* name;
    QStringList arguments;
    const char* title;
  };
  const std::vector<Row> rows = {
      {"no arguments", {}, "无标题 - Mirelo歌词编辑器"},
      {"a bare path", {lyrics}, "晴天.lrc - Mirelo歌词编辑器"},
      {"option values are no document",
       {"-m", "/music/a b.mp3", "-l", "/x/c.lrc"},
       "无标题 - Mirelo歌词编辑器"},
      {"the first bare one counts",
       {"-m", "/music/song.mp3", "b.lrc", "c.lrc"},
       "b.lrc - Mirelo歌词编辑器"},
      {"unknown switches are skipped", {"--geometry-like", "c.kok"}, "c.kok - Mirelo歌词编辑器"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakePrompts prompts;
    CVersettaApp app;
    ASSERT_TRUE(app.InitInstance(row.arguments));
    EXPECT_EQ(CVersettaApp::Instance(), &app);
    CMainFrame* frame = app.GetMainWnd();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle().toStdString(), row.title);
    // Nothing of a named file is read.
    EXPECT_TRUE(frame->GetActiveView()->GetWindowText().empty());
    EXPECT_TRUE(app.GetDocument()->m_strFilePath.isEmpty());
    EXPECT_FALSE(app.GetDocument()->IsModified());
    EXPECT_TRUE(prompts.questions.isEmpty());
  }
  EXPECT_EQ(CVersettaApp::Instance(), nullptr);
}

TEST(ShellCommandTest, OpenedPathEntersTheRecentListInTheSettings) {
  QTemporaryDir dir;
  const QString lyrics = dir.filePath(QStringLiteral("a.lrc"));
  {
    CVersettaApp app;
    ASSERT_TRUE(app.InitInstance({lyrics}));
  }
  QSettings settings;
  EXPECT_NE(settings.fileName().indexOf(
                QStringLiteral("Local AppWizard-Generated Applications/Versetta")),
            -1)
      << settings.fileName().toStdString();
  EXPECT_EQ(settings.value(QStringLiteral("Recent File List/File1")).toString(), lyrics);

  CVersettaApp again;
  ASSERT_TRUE(again.InitInstance({}));
  EXPECT_EQ(again.GetRecentFileList().Entries(), QStringList{lyrics});
}

TEST(AppCommandTest, AboutAndExit) {
  FakePrompts prompts;
  CVersettaApp app;
  ASSERT_TRUE(app.InitInstance({}));
  CMainFrame* frame = app.GetMainWnd();

  bool aboutShown = false;
  QTimer::singleShot(0, [&aboutShown] {
    if (auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget())) {
      aboutShown = true;
      about->accept();
    }
  });
  frame->Action(ID_APP_ABOUT)->trigger();
  EXPECT_TRUE(aboutShown);

  app.GetDocument()->SetModifiedFlag(true);
  prompts.answers = {IUserPrompts::Answer::Cancel};
  frame->Action(ID_APP_EXIT)->trigger();
  EXPECT_TRUE(frame->isVisible());
  prompts.answers = {IUserPrompts::Answer::No};
  frame->Action(ID_APP_EXIT)->trigger();
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(prompts.questions.size(), 2);
}

}  // namespace
