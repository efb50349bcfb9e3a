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

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(ShellCommandTest, LyricsOnTheCommandLineAreRead) {
  QTemporaryDir dir;
  const QString lyrics = dir.filePath(QStringLiteral("晴天.lrc"));
  const QString precise = dir.filePath(QStringLiteral("a b.kok"));
  const QString missing = dir.filePath(QStringLiteral("missing.lrc"));
  const QString song = dir.filePath(QStringLiteral("歌.WAV"));
  WriteFile(lyrics, "[ar:x]\r\n[00:01.00]line\r\n");
  WriteFile(precise, "[00:01.00]w[00:01.50]ord");
  WriteFile(song, QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16));

  struct Row {
    const char* name;
    QStringList arguments;
    const char* title;
    std::string text;
    QString media;
    int errors;
  };
  const std::vector<Row> rows = {
      {"no arguments", {}, "无标题 - Mirelo歌词编辑器", "", "", 0},
      {"a bare path", {lyrics}, "晴天.lrc - Mirelo歌词编辑器", "[00:01.00]line\r\n", "", 0},
      {"both options, blanks in the paths",
       {"-m", "/music/a b.mp3", "-l", precise},
       "a b.kok - Mirelo歌词编辑器",
       "[00:01.00]w[00:01.50]ord",
       "/music/a b.mp3",
       0},
      {"an option value is no bare path",
       {"-m", lyrics},
       "无标题 - Mirelo歌词编辑器",
       "",
       lyrics,
       0},
      {"a file that cannot be read", {"-l", missing}, "无标题 - Mirelo歌词编辑器", "", "", 1},
      {"a bare audio path is the media", {song}, "无标题 - Mirelo歌词编辑器", "", song, 0},
      {"a bare audio path and a bare lyrics path",
       {song, lyrics},
       "晴天.lrc - Mirelo歌词编辑器",
       "[00:01.00]line\r\n",
       song,
       0},
      // An option in the place of a value means the value is missing: it is not read as a file.
      {"the lyrics value missing", {"-l", "-m", song}, "无标题 - Mirelo歌词编辑器", "", song, 0},
      {"the media value missing",
       {"-m", "-l", lyrics},
       "晴天.lrc - Mirelo歌词编辑器",
       "[00:01.00]line\r\n",
       "",
       0},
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
    EXPECT_EQ(frame->GetActiveView()->GetWindowText(), row.text);
    EXPECT_EQ(frame->GetActiveView()->m_strMediaPath.toStdString(), row.media.toStdString());
    EXPECT_FALSE(app.GetDocument()->IsModified());
    EXPECT_EQ(prompts.errors.size(), row.errors);
    EXPECT_TRUE(prompts.questions.isEmpty());
  }
  EXPECT_EQ(CVersettaApp::Instance(), nullptr);
}

TEST(ShellCommandTest, OpenedPathEntersTheRecentListInTheSettings) {
  QTemporaryDir dir;
  const QString lyrics = dir.filePath(QStringLiteral("a.lrc"));
  WriteFile(lyrics, "[00:01.00]x\r\n");
  {
    FakePrompts prompts;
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
