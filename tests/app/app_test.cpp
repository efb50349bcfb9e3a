#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/versetta_app.h"
#include "document/versetta_doc.h"
#include "tests/audio/event_loop_wait.h"
#include "tests/audio/fake_media_device.h"
#include "tests/ui/fake_prompts.h"
#include "tests/ui/shown_title.h"
#include "text/file_name_codec.h"
#include "ui/about_dlg.h"
#include "ui/command_ids.h"
#include "ui/main_frame.h"
#include "ui/versetta_view.h"

namespace {

TEST(VersionTest, PrintsTheVersionInTheInterfacesLanguageAndEnds) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    QStringList arguments;
    const char* language;  // LANGUAGE, which picks the interface's language before LANG
    const char* printed;
  };
  const Case cases[] = {
      {{"--version"}, "zh_CN", "Versetta 1.0 版 Build050122\n"},
      {{"-m", "x.mp3", "--version"}, "zh_CN", "Versetta 1.0 版 Build050122\n"},
      {{"--version"}, "en_US", "Versetta 1.0 Build050122\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString() + " in " + c.language);
    QProcess process;
    // No display at all: the version must not need one.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("LANGUAGE"), QString::fromLatin1(c.language));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    // A language chosen in the user's own settings would win over the system's.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VERSETTA_BINARY), c.arguments);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).toStdString(), c.printed);
  }
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A file named with a dash in front, given as it is typed in its own folder: without "--" the
// program tells the user and does not start; after "--" the file is read.
TEST(ShellCommandTest, ADashNameIsAnUnknownOptionUnlessAfterTheEndOfOptions) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  WriteFile(dir.filePath(QStringLiteral("-dash.lrc")), "[00:01.00]dash\r\n");

  QProcess process;
  process.setWorkingDirectory(dir.path());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(VERSETTA_BINARY), {QStringLiteral("-dash.lrc")});
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 2);
  const QString told = QString::fromUtf8(process.readAllStandardError());
  EXPECT_TRUE(told.contains(QStringLiteral("未知的选项“-dash.lrc”"))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("versetta -- -dash.lrc"))) << told.toStdString();

  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  {
    FakePrompts prompts;
    CVersettaApp app(CAppServices{.prompts = &prompts});
    const bool started = app.InitInstance({QStringLiteral("--"), QStringLiteral("-dash.lrc")});
    QDir::setCurrent(before);
    ASSERT_TRUE(started);
    EXPECT_EQ(ShownTitle(*app.GetMainWnd()).toStdString(), "-dash.lrc - Mirelo歌词编辑器");
    EXPECT_EQ(app.GetMainWnd()->GetActiveView()->GetWindowText(), "[00:01.00]dash\r\n");
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
  }
  QDir::setCurrent(before);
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
    // Each row starts as if for the first time: no song is remembered for the lyrics.
    QSettings().remove(QStringLiteral("Lyrics Audio Files"));
    FakePrompts prompts;
    CVersettaApp app(CAppServices{.prompts = &prompts});
    ASSERT_TRUE(app.InitInstance(row.arguments));
    EXPECT_EQ(CVersettaApp::Instance(), &app);
    CMainFrame* frame = app.GetMainWnd();
    // The audio file becomes the media once the probe has examined it.
    ASSERT_TRUE(
        RunEventLoopUntil([&] { return !frame->GetActiveView()->IsExaminingMedia(); }, 30000));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(ShownTitle(*frame).toStdString(), row.title);
    EXPECT_EQ(frame->GetActiveView()->GetWindowText(), row.text);
    EXPECT_EQ(frame->GetActiveView()->MediaPath().toStdString(), row.media.toStdString());
    EXPECT_FALSE(app.GetDocument()->IsModified());
    EXPECT_EQ(prompts.errors.size(), row.errors);
    EXPECT_TRUE(prompts.questions.isEmpty());
  }
  EXPECT_EQ(CVersettaApp::Instance(), nullptr);
}

// Qt cannot name such a file itself, so the test writes and reads it by its bytes.
void WriteByName(const QByteArray& name, const std::string& bytes) {
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0) << name.toStdString();
  EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

std::string ReadByName(const QByteArray& name) {
  std::string bytes;
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "<missing>";
  char buffer[4096];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

// Qt's own listing skips names that are not UTF-8.
int FileCount(const QByteArray& folder) {
  DIR* listing = ::opendir(folder.constData());
  if (listing == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = ::readdir(listing)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) ++count;
  }
  ::closedir(listing);
  return count;
}

// Removes a folder by the bytes of its name, with every file in it. Qt lists no name that is
// not UTF-8, so QTemporaryDir would leave such files, and their folder, behind.
class FolderRemovedByBytes {
 public:
  explicit FolderRemovedByBytes(QByteArray folder) : m_folder(std::move(folder)) {}
  FolderRemovedByBytes(const FolderRemovedByBytes&) = delete;
  FolderRemovedByBytes& operator=(const FolderRemovedByBytes&) = delete;
  ~FolderRemovedByBytes() {
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(m_folder.toStdString()), error);
  }

 private:
  QByteArray m_folder;
};

TEST(ShellCommandTest, FileNamesThatAreNotUtf8AreOpened) {
  QTemporaryDir dir;
  const QByteArray folder = QFile::encodeName(dir.path());
  // Gone also when an assertion below ends the test early.
  const FolderRemovedByBytes removal(folder);
  // 歌词 in GBK and a byte 0xFF: neither is UTF-8.
  const QByteArray lyricsName = folder + "/\xB8\xE8\xB4\xCA\xFF.lrc";
  const QByteArray songName = folder + "/\xFF song.mp3";
  const std::string lyrics = "[00:01.00]line\r\n";
  WriteByName(lyricsName, lyrics);

  std::vector<QByteArray> words = {"versetta", "-m", songName, lyricsName};
  std::vector<char*> argv;
  for (QByteArray& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const QStringList arguments =
      CVersettaApp::ArgumentsFromArgv(static_cast<int>(words.size()), argv.data());

  FakePrompts prompts;
  auto device = std::make_unique<CFakeMediaDevice>();
  CFakeMediaDevice* fake = device.get();
  CVersettaApp app(
      CAppServices{.prompts = &prompts, .writer = nullptr, .device = std::move(device)});
  ASSERT_TRUE(app.InitInstance(arguments));
  CVersettaView* view = app.GetMainWnd()->GetActiveView();
  EXPECT_EQ(view->GetWindowText(), lyrics);
  // The user learns that Save will ask for a name.
  EXPECT_EQ(prompts.errors.size(), 1);
  EXPECT_EQ(ShownTitle(*app.GetMainWnd()),
            DecodeFileName("\xB8\xE8\xB4\xCA\xFF.lrc") + " - Mirelo歌词编辑器");
  EXPECT_FALSE(app.GetRecentFileList().Entries().contains(DecodeFileName(lyricsName)));

  // Playback opens the song by its own bytes, once the probe has examined it by them.
  ASSERT_TRUE(RunEventLoopUntil([&] { return !view->IsExaminingMedia(); }, 30000));
  view->OnPlayPlay();
  EXPECT_NE(
      std::find(fake->vecCalls.begin(), fake->vecCalls.end(), "Open " + songName.toStdString()),
      fake->vecCalls.end());
  view->OnPlayStop();

  // Save cannot write by that name through Qt, so it asks instead of writing another file.
  app.GetDocument()->SetModifiedFlag(true);
  app.GetMainWnd()->Action(ID_FILE_SAVE)->trigger();
  EXPECT_EQ(prompts.fileDialogs, 1);
  EXPECT_EQ(ReadByName(lyricsName), lyrics);
  EXPECT_EQ(FileCount(folder), 1);
}

TEST(ShellCommandTest, OpenedPathEntersTheRecentListInTheSettings) {
  QTemporaryDir dir;
  const QString lyrics = dir.filePath(QStringLiteral("a.lrc"));
  WriteFile(lyrics, "[00:01.00]x\r\n");
  {
    FakePrompts prompts;
    CVersettaApp app(CAppServices{.prompts = &prompts});
    ASSERT_TRUE(app.InitInstance({lyrics}));
  }
  QSettings settings;
  EXPECT_NE(settings.fileName().indexOf(QStringLiteral("/Versetta/Versetta.conf")), -1)
      << settings.fileName().toStdString();
  EXPECT_EQ(settings.value(QStringLiteral("Recent File List/File1")).toString(), lyrics);

  CVersettaApp again;
  ASSERT_TRUE(again.InitInstance({}));
  EXPECT_EQ(again.GetRecentFileList().Entries(), QStringList{lyrics});
}

TEST(AppCommandTest, AboutAndExit) {
  FakePrompts prompts;
  CVersettaApp app(CAppServices{.prompts = &prompts});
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

// Which song went with which lyrics file, across starts of the program.
class LyricsAudioTest : public ::testing::Test {
 protected:
  void SetUp() override { QSettings().remove(QStringLiteral("Lyrics Audio Files")); }

  QString Make(const char* name, const QByteArray& bytes) {
    const QString path = m_dir.filePath(QString::fromUtf8(name));
    WriteFile(path, bytes);
    return path;
  }

  // A new start of the program with `arguments`; the one before has ended.
  void Start(const QStringList& arguments) {
    m_app.reset();
    m_app = std::make_unique<CVersettaApp>(CAppServices{
        .prompts = &m_prompts, .writer = nullptr, .device = std::make_unique<CFakeMediaDevice>()});
    ASSERT_TRUE(m_app->InitInstance(arguments));
    Settle();
  }

  // The status bar is told once the event loop runs, and an audio file becomes the media once
  // the probe has examined it.
  void Settle() {
    QCoreApplication::processEvents();
    ASSERT_TRUE(RunEventLoopUntil(
        [this] { return !m_app->GetMainWnd()->GetActiveView()->IsExaminingMedia(); }, 30000));
    QCoreApplication::processEvents();
  }

  QString Media() const { return m_app->GetMainWnd()->GetActiveView()->MediaPath(); }
  QString Message() const { return m_app->GetMainWnd()->GetMessageText(); }
  void Trigger(int id) {
    m_app->GetMainWnd()->Action(id)->trigger();
    Settle();
  }

  void TearDown() override { m_app.reset(); }

  QTemporaryDir m_dir;
  FakePrompts m_prompts;
  std::unique_ptr<CVersettaApp> m_app;
};

TEST_F(LyricsAudioTest, ReopeningALyricsFileOpensItsSongAgain) {
  const QByteArray wav("RIFF\x24\0\0\0WAVEfmt ", 16);
  const QString lyricsA = Make("晴天.lrc", "[00:01.00]a\r\n");
  const QString lyricsB = Make("b.kok", "[00:01.00]b");
  const QString songA = Make("晴天.wav", wav);
  const QString songB = Make("b.wav", wav);

  Start({lyricsA});
  EXPECT_EQ(Media(), QString());
  m_prompts.openAnswers = {songA};
  Trigger(ID_FILE_OPEN_AUDIO);
  ASSERT_EQ(Media(), songA);

  // The next start finds the song of the lyrics, and says so.
  Start({lyricsA});
  EXPECT_EQ(Media(), songA);
  EXPECT_EQ(Message().toStdString(), "已打开上次与这份歌词一起使用的音频文件“晴天.wav”。");

  // Lyrics without a song of their own leave the song that is open.
  m_prompts.openAnswers = {lyricsB};
  Trigger(ID_FILE_OPEN);
  EXPECT_EQ(Media(), songA);
  EXPECT_EQ(m_app->GetLyricsAudioPairs().AudioFor(lyricsB), QString());
  m_prompts.openAnswers = {songB};
  Trigger(ID_FILE_OPEN_AUDIO);

  // Back to the first lyrics through the recent files, and to their song.
  ASSERT_EQ(m_app->GetRecentFileList().Entries().value(1), lyricsA);
  Trigger(ID_FILE_MRU_FILE2);
  EXPECT_EQ(Media(), songA);
  EXPECT_NE(Message().indexOf(QStringLiteral("晴天.wav")), -1) << Message().toStdString();
  m_prompts.openAnswers = {lyricsB};
  Trigger(ID_FILE_OPEN);
  EXPECT_EQ(Media(), songB);

  // A song named on the command line wins, and goes with the lyrics from now on.
  Start({"-m", songB, "-l", lyricsA});
  EXPECT_EQ(Media(), songB);
  EXPECT_EQ(m_app->GetLyricsAudioPairs().AudioFor(lyricsA), songB);

  // A song that is gone is not opened; the status bar says why.
  ASSERT_TRUE(QFile::remove(songB));
  Start({lyricsA});
  EXPECT_EQ(Media(), QString());
  EXPECT_EQ(Message().toStdString(), "上次与这份歌词一起使用的音频文件“b.wav”已不存在。");
  EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join(u'\n').toStdString();
}

TEST_F(LyricsAudioTest, NamesThatAreNotUtf8AreFoundAgain) {
  const QByteArray folder = QFile::encodeName(m_dir.path());
  const FolderRemovedByBytes removal(folder);
  // 歌词 in GBK, and a byte 0xFF: neither is UTF-8.
  const QByteArray lyrics = folder + "/\xB8\xE8\xB4\xCA.lrc";
  const QByteArray song = folder + "/\xFF.wav";
  WriteByName(lyrics, "[00:01.00]a\r\n");
  WriteByName(song, std::string("RIFF\x24\0\0\0WAVEfmt ", 16));
  Start({"-m", DecodeFileName(song), "-l", DecodeFileName(lyrics)});
  Start({DecodeFileName(lyrics)});
  EXPECT_EQ(Media(), DecodeFileName(song));
  EXPECT_EQ(Message(), QStringLiteral("已打开上次与这份歌词一起使用的音频文件“%1”。")
                           .arg(DecodeFileName("\xFF.wav")));
}

TEST_F(LyricsAudioTest, ANewLyricsFileSavedWithASongOpenKeepsThatSong) {
  const QString song = Make("song.wav", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16));
  const QString saved = m_dir.filePath(QStringLiteral("new.lrc"));
  Start({});
  m_prompts.openAnswers = {song};
  Trigger(ID_FILE_OPEN_AUDIO);
  // No lyrics file yet: nothing to pair the song with.
  EXPECT_TRUE(m_app->GetLyricsAudioPairs().LyricsFiles().isEmpty());
  m_prompts.saveAnswers = {saved};
  Trigger(ID_FILE_SAVE_AS);
  ASSERT_TRUE(QFileInfo::exists(saved));
  EXPECT_EQ(m_app->GetLyricsAudioPairs().AudioFor(saved), song);

  Start({});
  EXPECT_EQ(Media(), QString());
  m_prompts.openAnswers = {saved};
  Trigger(ID_FILE_OPEN);
  EXPECT_EQ(Media(), song);
}

}  // namespace
