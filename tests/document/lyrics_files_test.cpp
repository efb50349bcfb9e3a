#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "core/lyrics_file.h"
#include "document/lyrics_file_writer.h"
#include "tests/document/file_size_limit.h"
#include "tests/ui/app_fixture.h"
#include "tests/ui/shown_title.h"
#include "text/gbk_codec.h"
#include "ui/command_ids.h"
#include "ui/header_bar.h"

namespace {

// GBK: 你好 = C4E3 BAC3; 0x81 0x5C and 0x81 0x5B are characters whose second byte is the
// backslash or "[" and must never be taken for one.
const std::string kNiHao = "\xC4\xE3\xBA\xC3";
const std::string kBackslashTrail = "\x81\x5C";
const std::string kBracketTrail = "\x81\x5B";
const std::string kBody =
    "[00:01.00]" + kNiHao + "\r\n[00:02.50]" + kBackslashTrail + kBracketTrail + "]x\r\nlast";

std::string ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  const QByteArray bytes = file.readAll();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void WriteBytes(const QString& path, const std::string& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

class LyricsFilesTest : public AppFixture {
 protected:
  // The folder name holds Chinese and a blank, as users' folders do.
  QString PathIn(const QString& name) {
    QDir().mkpath(m_dir.filePath(QStringLiteral("歌词 集")));
    return m_dir.filePath(QStringLiteral("歌词 集/") + name);
  }
  QString HeaderText(int id) const { return frame->m_wndHeaderBar->GetDlgItemText(id); }
  void Trigger(int id) { frame->Action(id)->trigger(); }

  QTemporaryDir m_dir;
};

TEST_F(LyricsFilesTest, OpenAndSaveGiveBackTheSameBytes) {
  for (const char* name : {"song.lrc", "song.kok"}) {
    SCOPED_TRACE(name);
    const QString path = PathIn(QString::fromLatin1(name));
    const std::string original =
        FormatHeaderBlock("\xD6\xDC\xBD\xDC\xC2\xD7", "title", "album", "me") + kBody;
    WriteBytes(path, original);
    doc->ReadLyricsFile(path);
    EXPECT_EQ(view->GetWindowText(), kBody);
    for (int cycle = 0; cycle < 2; ++cycle) {
      Trigger(ID_FILE_SAVE);
      EXPECT_EQ(ReadBytes(path), original) << "cycle " << cycle;
      doc->ReadLyricsFile(path);
    }
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
    EXPECT_EQ(prompts.fileDialogs, 0);
  }
}

// Files this program did not write: every line end counts, and Save writes back every line
// the editor showed, behind the header block.
TEST_F(LyricsFilesTest, OpenAndSaveLoseNoLine) {
  struct Row {
    const char* name;
    std::string file;
    std::string shown;
    std::string saved;
  };
  const std::vector<Row> rows = {
      {"lines ending in a lone CR",
       "[ti:Song]\r[ar:Singer]\r\r[00:01.00]first line\r[00:02.00]second line\r",
       "[00:01.00]first line\r\n[00:02.00]second line\r\n",
       // The file's own line ends, in the header block too.
       "[ar:Singer]\r[ti:Song]\r[al:]\r[by:]\r\r"
       "[00:01.00]first line\r[00:02.00]second line\r"},
      {"one line without a line end", "[ti:Song][00:01.00]only lyric line",
       "[ti:Song][00:01.00]only lyric line",
       "[ar:]\r\n[ti:Song]\r\n[al:]\r\n[by:]\r\n\r\n[ti:Song][00:01.00]only lyric line"},
      {"lines ending in LF", "[ar:A]\n\n[00:01.00]la\nli\n", "[00:01.00]la\r\nli\r\n",
       "[ar:A]\n[ti:]\n[al:]\n[by:]\n\n[00:01.00]la\nli\n"},
      {"a key repeated at the top", "[by:A]\r\n[by:B]\r\n\r\n[00:01.00]la",
       "[by:B]\r\n\r\n[00:01.00]la",
       "[ar:]\r\n[ti:]\r\n[al:]\r\n[by:A]\r\n\r\n[by:B]\r\n\r\n[00:01.00]la"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    frame->m_wndHeaderBar->SetDlgItemText(IDC_ALBUM, QStringLiteral("旧专辑"));
    const QString path = PathIn(QStringLiteral("song.lrc"));
    WriteBytes(path, row.file);
    ASSERT_TRUE(doc->ReadLyricsFile(path));
    EXPECT_EQ(view->GetWindowText(), row.shown);
    Trigger(ID_FILE_SAVE);
    EXPECT_EQ(ReadBytes(path), row.saved);
    // What Save wrote reads back as it stands.
    ASSERT_TRUE(doc->ReadLyricsFile(path));
    Trigger(ID_FILE_SAVE);
    EXPECT_EQ(ReadBytes(path), row.saved);
  }
  EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
}

TEST_F(LyricsFilesTest, TextGbkCannotHoldIsSavedAsUtf8OrNotAtAll) {
  // U+1F495 and U+20000, four bytes each in GB18030, which a GBK reader cannot read: typed into
  // a GBK file, they do not fit it.
  const std::string lyric = "I \x94\x39\xD8\x33 you \x95\x32\x82\x36\r\n";
  const QString path = PathIn(QStringLiteral("love.lrc"));
  WriteBytes(path, "I  you \r\n");
  doc->ReadLyricsFile(path);
  ASSERT_EQ(doc->GetEncoding(), ETextEncoding::Gbk);
  QTextCursor cursor = view->textCursor();
  cursor.setPosition(2);
  cursor.insertText(QStringLiteral("\U0001F495"));
  cursor.movePosition(QTextCursor::EndOfBlock);
  cursor.insertText(QStringLiteral("\U00020000"));
  EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
  EXPECT_EQ(view->GetWindowText(), lyric);
  view->moveCursor(QTextCursor::Start);
  Trigger(ID_TAG_ADD);
  const std::string onDisk = ReadBytes(path);

  // No and Cancel write nothing and keep the text.
  prompts.answers = {IUserPrompts::Answer::No};
  Trigger(ID_FILE_SAVE);
  EXPECT_EQ(ReadBytes(path), onDisk);
  ASSERT_EQ(prompts.questions.size(), 1);
  EXPECT_TRUE(prompts.questions.front().contains(QStringLiteral("\U0001F495")));
  EXPECT_TRUE(prompts.questions.front().contains(QStringLiteral("\U00020000")));
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(doc->GetEncoding(), ETextEncoding::Gbk);

  prompts.answers = {IUserPrompts::Answer::Yes};
  Trigger(ID_FILE_SAVE);
  EXPECT_EQ(ReadBytes(path), FormatHeaderBlock("", "", "", "") +
                                 "[00:00.00]I \xF0\x9F\x92\x95 you \xF0\xA0\x80\x80\r\n");
  EXPECT_EQ(doc->GetEncoding(), ETextEncoding::Utf8);
  EXPECT_EQ(view->toPlainText(), QStringLiteral("[00:00.00]I \U0001F495 you \U00020000\n"));
  EXPECT_EQ(prompts.fileDialogs, 0);
}

TEST_F(LyricsFilesTest, ReadingSetsFieldsModeTitleAndKeepsTheFlag) {
  struct Row {
    const char* name;
    bool precise;
  };
  const std::vector<Row> rows = {{"song.lrc", false},
                                 {"song.kok", true},
                                 {"song.LRC", false},
                                 {"SONG.KOK", true},
                                 {"song.txt", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The previous document's album must not stay when this file has no album line.
    doc->SetHeaderAlbum(QStringLiteral("旧专辑"));
    const QString path = PathIn(QString::fromLatin1(row.name));
    WriteBytes(path, "[ar:" + kNiHao + "]\r\n[ TI :a:b]\r\n[by:]\r\n\r\nbody\r\n");
    doc->SetPrecise(!row.precise);
    doc->SetModifiedFlag(true);
    doc->ReadLyricsFile(path);
    EXPECT_EQ(doc->IsPrecise(), row.precise);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(view->GetWindowText(), "body\r\n");
    EXPECT_EQ(HeaderText(IDC_ARTIST).toStdString(), "你好");
    EXPECT_EQ(HeaderText(IDC_TITLE).toStdString(), "a:b");
    EXPECT_EQ(HeaderText(IDC_EDITOR).toStdString(), "");
    EXPECT_EQ(HeaderText(IDC_ALBUM).toStdString(), "");
    EXPECT_EQ(doc->GetHeaderAlbum(), "");
    EXPECT_EQ(doc->GetFilePath(), path);
    EXPECT_EQ(ShownTitle(*frame), "*" + QString::fromLatin1(row.name) + " - Mirelo歌词编辑器");
    EXPECT_EQ(app->GetRecentFileList().Entries().value(0), path);
  }
}

TEST_F(LyricsFilesTest, FilesThatCannotBeReadChangeNothing) {
  const QString good = PathIn(QStringLiteral("good.lrc"));
  WriteBytes(good, "[00:01.00]kept");
  doc->ReadLyricsFile(good);
  const QString big = PathIn(QStringLiteral("big.lrc"));
  WriteBytes(big, std::string(9 * 1024 * 1024, 'x'));

  for (const QString& path : {PathIn(QStringLiteral("missing.lrc")), PathIn(QString()), big}) {
    SCOPED_TRACE(path.toStdString());
    prompts.errors.clear();
    doc->ReadLyricsFile(path);
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_NE(prompts.errors.front().indexOf(QDir::toNativeSeparators(path)), -1)
        << prompts.errors.front().toStdString();
    EXPECT_EQ(view->GetWindowText(), "[00:01.00]kept");
    EXPECT_EQ(doc->GetFilePath(), good);
  }
}

// Paths that name no regular file: opening a pipe would wait for a writer for good, and
// /dev/zero would be read until memory runs out.
QStringList MakeNotRegularFiles(const QTemporaryDir& dir) {
  const QString fifo = dir.filePath(QStringLiteral("pipe.lrc"));
  EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString folder = dir.filePath(QStringLiteral("folder.lrc"));
  EXPECT_TRUE(QDir().mkpath(folder));
  return {fifo, QStringLiteral("/dev/zero"), folder};
}

TEST_F(LyricsFilesTest, NotARegularFileIsRefusedFromTheDocumentAndTheOpenCommand) {
  const QStringList paths = MakeNotRegularFiles(m_dir);
  const QString good = PathIn(QStringLiteral("good.lrc"));
  WriteBytes(good, "[00:01.00]kept");
  ASSERT_TRUE(doc->ReadLyricsFile(good));
  for (const bool fromOpenCommand : {false, true}) {
    for (const QString& path : paths) {
      SCOPED_TRACE(path.toStdString() + (fromOpenCommand ? " through Ctrl+O" : ""));
      prompts.errors.clear();
      if (fromOpenCommand) {
        prompts.openAnswers = {path};
        Trigger(ID_FILE_OPEN);
      } else {
        EXPECT_FALSE(doc->ReadLyricsFile(path));
      }
      ASSERT_EQ(prompts.errors.size(), 1);
      EXPECT_NE(prompts.errors.front().indexOf(path), -1) << prompts.errors.front().toStdString();
      EXPECT_EQ(view->GetWindowText(), "[00:01.00]kept");
      EXPECT_EQ(doc->GetFilePath(), good);
      EXPECT_EQ(app->GetRecentFileList().Entries().value(0), good);
    }
  }
  EXPECT_NE(prompts.errors.front().indexOf(QStringLiteral("这是一个文件夹")), -1);
}

TEST(NotARegularFileTest, IsRefusedFromTheCommandLine) {
  const QTemporaryDir dir;
  for (const QString& path : MakeNotRegularFiles(dir)) {
    for (const QStringList& arguments : {QStringList{QStringLiteral("-l"), path}, {path}}) {
      SCOPED_TRACE(arguments.join(u' ').toStdString());
      FakePrompts startPrompts;
      CVersettaApp started(CAppServices{.prompts = &startPrompts});
      ASSERT_TRUE(started.InitInstance(arguments));
      ASSERT_EQ(startPrompts.errors.size(), 1);
      EXPECT_NE(startPrompts.errors.front().indexOf(path), -1);
      EXPECT_EQ(started.GetMainWnd()->GetActiveView()->GetWindowText(), "");
      EXPECT_TRUE(started.GetDocument()->GetFilePath().isEmpty());
    }
  }
}

// Whatever the user chose not to save stays, and so does the question on closing.
TEST_F(LyricsFilesTest, AFailedOpenKeepsTheModifiedFlag) {
  const QString folder = PathIn(QString());
  for (const QString& path : {PathIn(QStringLiteral("missing.lrc")), folder}) {
    SCOPED_TRACE(path.toStdString());
    doc->OnNewDocument();
    view->insertPlainText(QStringLiteral("typed"));
    ASSERT_TRUE(doc->IsModified());
    prompts.errors.clear();
    prompts.openAnswers = {path};
    prompts.answers = {IUserPrompts::Answer::No};
    Trigger(ID_FILE_OPEN);
    EXPECT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(view->GetWindowText(), "typed");
    EXPECT_TRUE(doc->IsModified());
  }
  // A file that is read replaces the unsaved text, which the user gave up.
  const QString good = PathIn(QStringLiteral("good.lrc"));
  WriteBytes(good, "[00:01.00]read");
  prompts.openAnswers = {good};
  prompts.answers = {IUserPrompts::Answer::No};
  Trigger(ID_FILE_OPEN);
  EXPECT_EQ(view->GetWindowText(), "[00:01.00]read");
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(LyricsFilesTest, UpperCaseExtensionsSaveInPlace) {
  struct Row {
    const char* name;
    bool precise;
  };
  const std::vector<Row> rows = {
      {"SONG.LRC", false}, {"SONG.KOK", true}, {"Song.Lrc", false}, {"song.kOk", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString path = PathIn(QString::fromLatin1(row.name));
    WriteBytes(path, FormatHeaderBlock("a", "t", "l", "e") + "old");
    doc->SetPrecise(!row.precise);
    ASSERT_TRUE(doc->ReadLyricsFile(path));
    EXPECT_EQ(doc->IsPrecise(), row.precise);
    view->moveCursor(QTextCursor::End);
    view->insertPlainText(QStringLiteral(" new"));
    Trigger(ID_FILE_SAVE);
    EXPECT_EQ(prompts.fileDialogs, 0);
    EXPECT_EQ(ReadBytes(path), FormatHeaderBlock("a", "t", "l", "e") + "old new");
    EXPECT_FALSE(doc->IsModified());
  }
}

TEST_F(LyricsFilesTest, DamagedBytesAndNulLoseNothingOnDisk) {
  // Bytes that start no GBK character come back on save exactly as they were, in the body and
  // in a header field.
  const QString damaged = PathIn(QStringLiteral("damaged.lrc"));
  const std::string damagedFile =
      FormatHeaderBlock("b\x80nd", "", "", "") + "a\x80z\xFF\r\n" + kNiHao;
  WriteBytes(damaged, damagedFile);
  doc->ReadLyricsFile(damaged);
  EXPECT_EQ(prompts.errors.size(), 1);  // the user is told
  Trigger(ID_FILE_SAVE);
  EXPECT_EQ(ReadBytes(damaged), damagedFile);

  // What follows a NUL cannot be shown; the file keeps it because Save asks for a new name.
  const QString withNul = PathIn(QStringLiteral("nul.lrc"));
  const std::string nulFile = std::string("before\r\n") + '\0' + "after";
  WriteBytes(withNul, nulFile);
  prompts.errors.clear();
  doc->ReadLyricsFile(withNul);
  EXPECT_EQ(prompts.errors.size(), 1);
  EXPECT_EQ(view->GetWindowText(), "before\r\n");
  Trigger(ID_FILE_SAVE);
  EXPECT_EQ(prompts.fileDialogs, 1);
  EXPECT_EQ(ReadBytes(withNul), nulFile);
}

TEST_F(LyricsFilesTest, OpenCommandUsesTheDialog) {
  const QString first = PathIn(QStringLiteral("first.kok"));
  WriteBytes(first, "[00:01.00]one");
  prompts.openAnswers = {first};
  Trigger(ID_FILE_OPEN);
  EXPECT_EQ(view->GetWindowText(), "[00:01.00]one");
  EXPECT_TRUE(doc->IsPrecise());
  EXPECT_EQ(prompts.dialogs.last().toStdString(),
            "open|歌词文件 (*.lrc *.kok);;文本文件 (*.txt);;所有文件 (*)|");

  // A cancelled dialog leaves everything as it was, the path too; the dialog starts in the
  // folder of the current file.
  Trigger(ID_FILE_OPEN);
  EXPECT_EQ(prompts.dialogs.last(), "open|歌词文件 (*.lrc *.kok);;文本文件 (*.txt);;所有文件 (*)|" +
                                        QFileInfo(first).path());
  EXPECT_EQ(doc->GetFilePath(), first);
  EXPECT_EQ(view->GetWindowText(), "[00:01.00]one");

  // Unsaved changes are settled before another file replaces them.
  view->insertPlainText(QStringLiteral("typed"));
  ASSERT_TRUE(doc->IsModified());
  prompts.openAnswers = {first};
  prompts.answers = {IUserPrompts::Answer::Cancel};
  Trigger(ID_FILE_OPEN);
  EXPECT_EQ(prompts.questions.size(), 1);
  EXPECT_EQ(view->GetWindowText(), "typed[00:01.00]one");
}

// The dialog offers every lyrics format; which one it starts on is the document's.
TEST_F(LyricsFilesTest, SaveAsAsksWithTheModesFilterAndName) {
  struct Row {
    const char* name;
    bool precise;
    const char* existing;  // the document's path before, relative to the folder; "" for none
    const char* expectedDialog;
    const char* chosen;
  };
  const std::vector<Row> rows = {
      {"new per-line document", false, "",
       "save|普通歌词文件(*.lrc);;增强型 LRC (*.lrc);;精确歌词文件(*.kok)|lrc||", "a.lrc"},
      {"new precise document", true, "",
       "save|普通歌词文件(*.lrc);;增强型 LRC (*.lrc);;精确歌词文件(*.kok)|kok||", "b.kok"},
      // The path does not fit precise mode: Save turns into Save As with the file's folder and
      // its name with the mode's extension.
      {"mode changed since the file was read", true, "song.final.lrc",
       "save|普通歌词文件(*.lrc);;增强型 LRC "
       "(*.lrc);;精确歌词文件(*.kok)|kok|<folder>|song.final.kok",
       "song.final.kok"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    doc->OnNewDocument();
    doc->SetPrecise(row.precise);
    if (*row.existing != '\0') doc->SetFilePath(PathIn(QString::fromUtf8(row.existing)));
    view->insertPlainText(QStringLiteral("你好"));
    frame->m_wndHeaderBar->SetDlgItemText(IDC_ARTIST, QStringLiteral(" 周杰伦 "));
    const QString chosen = PathIn(QString::fromUtf8(row.chosen));
    prompts.saveAnswers = {chosen};
    prompts.dialogs.clear();
    Trigger(ID_FILE_SAVE);
    ASSERT_EQ(prompts.dialogs.size(), 1);
    QString expected = QString::fromUtf8(row.expectedDialog);
    expected.replace(QStringLiteral("<folder>"), QFileInfo(chosen).path());
    EXPECT_EQ(prompts.dialogs.front(), expected);
    // The header bar's texts are saved as they stand, blanks included.
    EXPECT_EQ(ReadBytes(chosen),
              "[ar: \xD6\xDC\xBD\xDC\xC2\xD7 ]\r\n[ti:]\r\n[al:]\r\n[by:]\r\n\r\n" + kNiHao);
    EXPECT_EQ(doc->GetFilePath(), chosen);
    EXPECT_EQ(ShownTitle(*frame), QFileInfo(chosen).fileName() + " - Mirelo歌词编辑器");
    EXPECT_FALSE(doc->IsModified());
  }
}

// Every dot of a name survives Save As; the mode's extension is added when it is missing.
TEST_F(LyricsFilesTest, SaveAsKeepsEveryDotOfTheName) {
  struct Row {
    const char* name;
    const char* existing;  // the file read first
    bool precise;          // the mode at the time of the save
    int command;
    const char* offered;  // the name the dialog starts with
    const char* answer;   // what the dialog gives back; "" for the name it offered
    const char* written;
  };
  const std::vector<Row> rows = {
      {"Save As, Enter", "01. Title.lrc", false, ID_FILE_SAVE_AS, "01. Title.lrc", "",
       "01. Title.lrc"},
      {"Save after a switch to precise mode", "02. Title.lrc", true, ID_FILE_SAVE, "02. Title.kok",
       "", "02. Title.kok"},
      {"a typed name with a dot and no extension", "03. Title.kok", true, ID_FILE_SAVE_AS,
       "03. Title.kok", "04. Intro", "04. Intro.kok"},
      {"no lyrics extension to cut", "05. Title", false, ID_FILE_SAVE, "05. Title.lrc", "",
       "05. Title.lrc"},
      {"an upper-case extension", "06. A.B.KOK", false, ID_FILE_SAVE, "06. A.B.lrc", "",
       "06. A.B.lrc"},
      // Lyrics often start as text files: the text extension gives way as well.
      {"a text file saved as precise lyrics", "08. Song.txt", true, ID_FILE_SAVE_AS, "08. Song.kok",
       "", "08. Song.kok"},
      {"a text file saved per line", "09 Song.TXT", false, ID_FILE_SAVE, "09 Song.lrc", "",
       "09 Song.lrc"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString existing = PathIn(QString::fromUtf8(row.existing));
    WriteBytes(existing, "[00:01.00]la");
    ASSERT_TRUE(doc->ReadLyricsFile(existing));
    doc->SetPrecise(row.precise);
    const QString folder = QFileInfo(existing).path();
    const QString answer = QString::fromUtf8(*row.answer != '\0' ? row.answer : row.offered);
    prompts.saveAnswers = {folder + u'/' + answer};
    prompts.dialogs.clear();
    Trigger(row.command);
    ASSERT_EQ(prompts.dialogs.size(), 1);
    EXPECT_EQ(prompts.dialogs.front().section(u'|', 4).toStdString(), row.offered);
    const QString written = folder + u'/' + QString::fromUtf8(row.written);
    EXPECT_EQ(ReadBytes(written), FormatHeaderBlock("", "", "", "") + "[00:01.00]la");
    EXPECT_EQ(doc->GetFilePath(), written);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), written == existing ? 1 : 2);
    QFile::remove(written);
    QFile::remove(existing);
  }
  EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
}

// The dialog asked about the name as typed; the name with the extension added is asked about
// here before a file of that name is replaced.
TEST_F(LyricsFilesTest, AnAddedExtensionDoesNotReplaceAFileUnasked) {
  const QString taken = PathIn(QStringLiteral("07. Taken.lrc"));
  WriteBytes(taken, "keep me");
  view->insertPlainText(QStringLiteral("new"));
  const QString typed = PathIn(QStringLiteral("07. Taken"));

  // No: the dialog comes back on the name that is taken; cancelling it writes nothing.
  prompts.saveAnswers = {typed};
  prompts.answers = {IUserPrompts::Answer::No};
  Trigger(ID_FILE_SAVE_AS);
  ASSERT_EQ(prompts.questions.size(), 1);
  EXPECT_NE(prompts.questions.front().indexOf(taken), -1);
  ASSERT_EQ(prompts.dialogs.size(), 2);
  EXPECT_EQ(prompts.dialogs.back().section(u'|', 3),
            QFileInfo(taken).path() + QStringLiteral("|07. Taken.lrc"));
  EXPECT_EQ(ReadBytes(taken), "keep me");
  EXPECT_TRUE(doc->IsModified());

  // Cancel ends the Save As.
  prompts.saveAnswers = {typed};
  prompts.answers = {IUserPrompts::Answer::Cancel};
  Trigger(ID_FILE_SAVE_AS);
  EXPECT_EQ(prompts.dialogs.size(), 3);
  EXPECT_EQ(ReadBytes(taken), "keep me");

  // Yes replaces it.
  prompts.saveAnswers = {typed};
  prompts.answers = {IUserPrompts::Answer::Yes};
  Trigger(ID_FILE_SAVE_AS);
  EXPECT_EQ(ReadBytes(taken), FormatHeaderBlock("", "", "", "") + "new");
  EXPECT_EQ(doc->GetFilePath(), taken);
  EXPECT_FALSE(QFile::exists(typed));
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(LyricsFilesTest, CancelledSaveWritesNothingAndReportsNothing) {
  view->insertPlainText(QStringLiteral("unsaved"));
  Trigger(ID_FILE_SAVE);
  EXPECT_EQ(prompts.fileDialogs, 1);
  EXPECT_TRUE(prompts.errors.isEmpty());
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->GetFilePath().isEmpty());

  // The question on New saves the same way; a cancelled name dialog abandons the New.
  prompts.answers = {IUserPrompts::Answer::Yes};
  Trigger(ID_FILE_NEW);
  EXPECT_EQ(prompts.fileDialogs, 2);
  EXPECT_TRUE(prompts.errors.isEmpty());
  EXPECT_EQ(view->GetWindowText(), "unsaved");
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 0);
}

TEST_F(LyricsFilesTest, FailedWritesKeepTheOldFile) {
  const QString path = PathIn(QStringLiteral("keep.lrc"));
  const std::string old = FormatHeaderBlock("a", "b", "c", "d") + "old text";
  WriteBytes(path, old);
  doc->ReadLyricsFile(path);
  // Larger than one piece of the writer, so the failure comes half-way.
  // (short lines: one huge paragraph would take the editor minutes to lay out)
  const QString line = QString(62, QLatin1Char('x')) + u'\n';
  view->setPlainText(line.repeated(3 * 1024 * 1024 / 64));
  doc->SetModifiedFlag(true);

  writer.failPartWay = true;
  Trigger(ID_FILE_SAVE);
  writer.failPartWay = false;
  EXPECT_EQ(ReadBytes(path), old);
  ASSERT_EQ(prompts.errors.size(), 1);
  // The user learns why, and which file still holds the old text.
  EXPECT_NE(prompts.errors.front().indexOf(QStringLiteral("磁盘已满")), -1)
      << prompts.errors.front().toStdString();
  EXPECT_NE(prompts.errors.front().indexOf(
                QStringLiteral("原来的文件“%1”保持原样").arg(QDir::toNativeSeparators(path))),
            -1)
      << prompts.errors.front().toStdString();
  EXPECT_TRUE(doc->IsModified());

  // A folder that has vanished: the error names the file, the document keeps its path.
  prompts.errors.clear();
  const QString gone = m_dir.filePath(QStringLiteral("gone/x.lrc"));
  doc->SetFilePath(gone);
  Trigger(ID_FILE_SAVE);
  ASSERT_EQ(prompts.errors.size(), 1);
  EXPECT_NE(prompts.errors.front().indexOf(QDir::toNativeSeparators(gone)), -1);
  EXPECT_NE(prompts.errors.front().indexOf(QStringLiteral("文件或文件夹不存在")), -1)
      << prompts.errors.front().toStdString();
  EXPECT_NE(prompts.errors.front().indexOf(QStringLiteral("没有写入任何文件")), -1);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(doc->GetFilePath(), gone);
  EXPECT_FALSE(QFile::exists(gone));

  // The program keeps working: the next save goes through.
  doc->SetFilePath(path);
  Trigger(ID_FILE_SAVE);
  EXPECT_EQ(ReadBytes(path).size(),
            FormatHeaderBlock("a", "b", "c", "d").size() + 3u * 1024 * 1024);
  EXPECT_FALSE(doc->IsModified());
}

// A write that the system itself refuses is told in the user's words, not in Qt's.
TEST_F(LyricsFilesTest, ARealWriteErrorIsToldByItsCause) {
  const QString path = PathIn(QStringLiteral("limit.lrc"));
  const std::string old = FormatHeaderBlock("", "", "", "") + "old text";
  WriteBytes(path, old);
  ASSERT_TRUE(doc->ReadLyricsFile(path));
  view->setPlainText((QString(62, QLatin1Char('x')) + u'\n').repeated(4096));
  {
    const FileSizeLimit limit(64 * 1024);
    ASSERT_TRUE(limit.IsSet());
    Trigger(ID_FILE_SAVE);
  }
  EXPECT_EQ(ReadBytes(path), old);
  ASSERT_EQ(prompts.errors.size(), 1);
  EXPECT_NE(prompts.errors.front().indexOf(QStringLiteral("文件超过了系统允许的大小。")), -1)
      << prompts.errors.front().toStdString();
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{"limit.lrc"});
}

TEST_F(LyricsFilesTest, HeaderSettersTouchOnlyTheirField) {
  doc->SetHeaderTitle("old");
  frame->m_wndHeaderBar->SetDlgItemText(IDC_TITLE, QStringLiteral("typed"));
  doc->SetHeaderArtist(QStringLiteral("你好"));
  EXPECT_EQ(HeaderText(IDC_ARTIST).toStdString(), "你好");
  EXPECT_EQ(HeaderText(IDC_TITLE).toStdString(), "typed");
  EXPECT_EQ(doc->GetHeaderTitle(), "typed");
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->GetHeaderArtist(), kNiHao);
}

TEST_F(LyricsFilesTest, TagCommandsRewriteTheWholeTextWithWhatWasTyped) {
  struct Row {
    int command;
    const char* expected;
  };
  const std::vector<Row> rows = {
      // Only time tags move or go; other groups stay, and below zero gives [00:00.00].
      {ID_TAG_SHIFT_PLUS, "typed[00:01.50]a[00:00.70]b\r\n[ar:x]"},
      {ID_TAG_SHIFT_MINUS, "typed[00:00.50]a[00:00.00]b\r\n[ar:x]"},
      {ID_TAG_DELETE_ALL,
       "typeda\x81\x5B"
       "b\r\n[y]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    doc->SetLyrics("[00:01.00]a[00:00.20]b\r\n[ar:x]");
    if (row.command == ID_TAG_DELETE_ALL) {
      doc->SetLyrics("[00:01.00]a\x81\x5B[00:02.00]b\r\n[y]");
    }
    doc->SetModifiedFlag(false);
    view->insertPlainText(QStringLiteral("typed"));
    Trigger(row.command);
    EXPECT_EQ(view->GetWindowText(), row.expected);
    EXPECT_EQ(doc->GetLyrics(), row.expected);
    EXPECT_TRUE(doc->IsModified());
  }
  // A text without any tag still counts as changed.
  doc->SetLyrics("plain");
  doc->SetModifiedFlag(false);
  Trigger(ID_TAG_DELETE_ALL);
  EXPECT_EQ(view->GetWindowText(), "plain");
  EXPECT_TRUE(doc->IsModified());
}

// The editor shows the document's own text: whatever reaches the text through the widget alone
// (keys, a paste, an input method, undo) is in the file that Save writes.
TEST_F(LyricsFilesTest, EditsMadeOnlyInTheWidgetAreSaved) {
  const std::string longLine(3 * 4096 + 10, 'x');
  struct Row {
    const char* what;
    std::function<void(CVersettaView*)> edit;
    std::string body;
  };
  const std::vector<Row> rows = {
      {"typed at the start", [](CVersettaView* v) { QTest::keyClicks(v, "ab"); },
       "ab[00:01.00]one\r\ntwo"},
      {"a new line at the end",
       [](CVersettaView* v) {
         QTest::keyClick(v, Qt::Key_End, Qt::ControlModifier);
         QTest::keyClick(v, Qt::Key_Return);
         QTest::keyClicks(v, "three");
       },
       "[00:01.00]one\r\ntwo\r\nthree"},
      {"a line break taken away",
       [](CVersettaView* v) {
         QTest::keyClick(v, Qt::Key_Down);
         QTest::keyClick(v, Qt::Key_Home);
         QTest::keyClick(v, Qt::Key_Backspace);
       },
       "[00:01.00]onetwo"},
      {"a pasted line longer than a paragraph",
       [&longLine](CVersettaView* v) {
         QApplication::clipboard()->setText(QString::fromLatin1(longLine));
         QTest::keyClick(v, Qt::Key_V, Qt::ControlModifier);
       },
       longLine + "[00:01.00]one\r\ntwo"},
      {"an input method's Chinese",
       [](CVersettaView* v) {
         QInputMethodEvent commit;
         commit.setCommitString(QStringLiteral("你好"));
         QApplication::sendEvent(v, &commit);
       },
       kNiHao + "[00:01.00]one\r\ntwo"},
      {"typing undone",
       [](CVersettaView* v) {
         QTest::keyClicks(v, "zz");
         QTest::keyClick(v, Qt::Key_Z, Qt::ControlModifier);
       },
       "[00:01.00]one\r\ntwo"},
  };
  const std::string header = FormatHeaderBlock("ar", "ti", "al", "me");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const QString path = PathIn(QStringLiteral("edited.lrc"));
    WriteBytes(path, header + "[00:01.00]one\r\ntwo");
    ASSERT_TRUE(doc->ReadLyricsFile(path));
    view->setFocus();
    row.edit(view);
    Trigger(ID_FILE_SAVE);
    const std::string saved = ReadBytes(path);
    ASSERT_EQ(saved.substr(0, header.size()), header);
    EXPECT_EQ(saved.substr(header.size()), row.body);
    EXPECT_FALSE(doc->IsModified());
  }
  EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
}

}  // namespace
