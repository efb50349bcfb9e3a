#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lyrics_file.h"
#include "document/lyrics_file_writer.h"
#include "tests/ui/app_fixture.h"
#include "ui/command_ids.h"
#include "ui/gbk_codec.h"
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

TEST_F(LyricsFilesTest, CharactersBeyondTheBmpSurviveOpenTagAndSave) {
  // 💓 U+1F493 and 𠂉 U+20089, four bytes each in GB18030.
  const std::string lyric = "I \x94\x39\xD8\x33 you \x95\x32\x82\x36\r\n";
  const QString path = PathIn(QStringLiteral("love.lrc"));
  WriteBytes(path, lyric);
  doc->ReadLyricsFile(path);
  EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
  EXPECT_EQ(view->GetWindowText(), lyric);
  Trigger(ID_FILE_SAVE);
  // Save puts the header block in front; the lyrics keep their bytes.
  const std::string header = FormatHeaderBlock("", "", "", "");
  EXPECT_EQ(ReadBytes(path), header + lyric);

  view->moveCursor(QTextCursor::Start);
  Trigger(ID_TAG_ADD);
  Trigger(ID_FILE_SAVE);
  EXPECT_EQ(ReadBytes(path), header + "[00:00.00]" + lyric);
  EXPECT_EQ(prompts.fileDialogs, 0);
}

TEST_F(LyricsFilesTest, ReadingSetsFieldsModeTitleAndKeepsTheFlag) {
  struct Row {
    const char* name;
    bool precise;
  };
  const std::vector<Row> rows = {
      {"song.lrc", false}, {"song.kok", true}, {"song.LRC", true}, {"song.txt", true}};
  frame->m_wndHeaderBar->SetDlgItemText(IDC_ALBUM, QStringLiteral("旧专辑"));
  doc->m_strAlbum = QStringToGbk(QStringLiteral("旧专辑"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString path = PathIn(QString::fromLatin1(row.name));
    // No album line: the album of the previous document stays.
    WriteBytes(path, "[ar:" + kNiHao + "]\r\n[ TI :a:b]\r\n[by:]\r\n\r\nbody\r\n");
    doc->m_bPrecise = !row.precise;
    doc->SetModifiedFlag(true);
    doc->ReadLyricsFile(path);
    EXPECT_EQ(doc->m_bPrecise, row.precise);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(view->GetWindowText(), "body\r\n");
    EXPECT_EQ(HeaderText(IDC_ARTIST).toStdString(), "你好");
    EXPECT_EQ(HeaderText(IDC_TITLE).toStdString(), "a:b");
    EXPECT_EQ(HeaderText(IDC_EDITOR).toStdString(), "");
    EXPECT_EQ(HeaderText(IDC_ALBUM).toStdString(), "旧专辑");
    EXPECT_EQ(doc->m_strFilePath, path);
    EXPECT_EQ(frame->windowTitle(), QString::fromLatin1(row.name) + " - Mirelo歌词编辑器");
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
    EXPECT_EQ(doc->m_strFilePath, good);
  }
}

TEST_F(LyricsFilesTest, DamagedBytesAndNulLoseNothingOnDisk) {
  // Bytes that start no GBK character come back on save exactly as they were.
  const QString damaged = PathIn(QStringLiteral("damaged.lrc"));
  const std::string damagedFile = FormatHeaderBlock("", "", "", "") + "a\x80z\xFF\r\n" + kNiHao;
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
  EXPECT_TRUE(doc->m_bPrecise);
  EXPECT_EQ(prompts.dialogs.last().toStdString(), "open|歌词文件(*.lrc *.kok)|");

  // A cancelled dialog leaves everything as it was, the path too; the dialog starts in the
  // folder of the current file.
  Trigger(ID_FILE_OPEN);
  EXPECT_EQ(prompts.dialogs.last(), "open|歌词文件(*.lrc *.kok)|" + QFileInfo(first).path());
  EXPECT_EQ(doc->m_strFilePath, first);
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

TEST_F(LyricsFilesTest, SaveAsAsksWithTheModesFilterAndName) {
  struct Row {
    const char* name;
    bool precise;
    const char* existing;  // the document's path before, relative to the folder; "" for none
    const char* expectedDialog;
    const char* chosen;
  };
  const std::vector<Row> rows = {
      {"new per-line document", false, "", "save|普通歌词文件(*.lrc)|lrc||", "a.lrc"},
      {"new precise document", true, "", "save|精确歌词文件(*.kok)|kok||", "b.kok"},
      // The path does not fit precise mode: Save turns into Save As with the file's folder and
      // its name without the extension.
      {"mode changed since the file was read", true, "song.final.lrc",
       "save|精确歌词文件(*.kok)|kok|<folder>|song.final", "song.final.kok"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    doc->OnNewDocument();
    doc->m_bPrecise = row.precise;
    if (*row.existing != '\0') doc->m_strFilePath = PathIn(QString::fromUtf8(row.existing));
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
    EXPECT_EQ(doc->m_strFilePath, chosen);
    EXPECT_EQ(frame->windowTitle(), QFileInfo(chosen).fileName() + " - Mirelo歌词编辑器");
    EXPECT_FALSE(doc->IsModified());
  }
}

TEST_F(LyricsFilesTest, CancelledSaveWritesNothingAndReportsNothing) {
  view->insertPlainText(QStringLiteral("unsaved"));
  Trigger(ID_FILE_SAVE);
  EXPECT_EQ(prompts.fileDialogs, 1);
  EXPECT_TRUE(prompts.errors.isEmpty());
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->m_strFilePath.isEmpty());

  // The question on New saves the same way; a cancelled name dialog abandons the New.
  prompts.answers = {IUserPrompts::Answer::Yes};
  Trigger(ID_FILE_NEW);
  EXPECT_EQ(prompts.fileDialogs, 2);
  EXPECT_TRUE(prompts.errors.isEmpty());
  EXPECT_EQ(view->GetWindowText(), "unsaved");
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 0);
}

// Fails after the first piece has gone to disk, as a full disk would.
class FailingWriter : public CLyricsFileWriter {
 protected:
  bool WriteChunk(QSaveFile& file, const char* data, qint64 size) override {
    if (m_chunks++ == 0) return CLyricsFileWriter::WriteChunk(file, data, size / 2);
    return false;
  }

 private:
  int m_chunks = 0;
};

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

  FailingWriter failing;
  SetLyricsFileWriter(&failing);
  Trigger(ID_FILE_SAVE);
  SetLyricsFileWriter(nullptr);
  EXPECT_EQ(ReadBytes(path), old);
  ASSERT_EQ(prompts.errors.size(), 1);
  EXPECT_NE(prompts.errors.front().indexOf(QDir::toNativeSeparators(path)), -1);
  EXPECT_TRUE(doc->IsModified());

  // A folder that has vanished: the error names the file, the document keeps its path.
  prompts.errors.clear();
  const QString gone = m_dir.filePath(QStringLiteral("gone/x.lrc"));
  doc->m_strFilePath = gone;
  Trigger(ID_FILE_SAVE);
  ASSERT_EQ(prompts.errors.size(), 1);
  EXPECT_NE(prompts.errors.front().indexOf(QDir::toNativeSeparators(gone)), -1);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(doc->m_strFilePath, gone);
  EXPECT_FALSE(QFile::exists(gone));

  // The program keeps working: the next save goes through.
  doc->m_strFilePath = path;
  Trigger(ID_FILE_SAVE);
  EXPECT_EQ(ReadBytes(path).size(),
            FormatHeaderBlock("a", "b", "c", "d").size() + 3u * 1024 * 1024);
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(LyricsFilesTest, HeaderSettersTouchOnlyTheirField) {
  frame->m_wndHeaderBar->SetDlgItemText(IDC_TITLE, QStringLiteral("typed"));
  doc->m_strTitle = "old";
  doc->SetHeaderArtist(kNiHao);
  EXPECT_EQ(HeaderText(IDC_ARTIST).toStdString(), "你好");
  EXPECT_EQ(HeaderText(IDC_TITLE).toStdString(), "typed");
  EXPECT_EQ(doc->m_strTitle, "old");
  EXPECT_FALSE(doc->IsModified());
  doc->PullHeaderFields();
  EXPECT_EQ(doc->m_strTitle, "typed");
  EXPECT_EQ(doc->m_strArtist, kNiHao);
}

TEST_F(LyricsFilesTest, TagCommandsRewriteTheWholeTextWithWhatWasTyped) {
  struct Row {
    int command;
    const char* expected;
  };
  const std::vector<Row> rows = {
      // Every group counts as a tag; below zero gives [00:00.00].
      {ID_TAG_SHIFT_PLUS, "typed[00:01.50]a[00:00.70]b\r\n[00:00.50]"},
      {ID_TAG_SHIFT_MINUS, "typed[00:00.50]a[00:00.00]b\r\n[00:00.00]"},
      {ID_TAG_DELETE_ALL,
       "typeda\x81\x5B"
       "b\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    doc->m_strLyrics = "[00:01.00]a[00:00.20]b\r\n[ar:x]";
    if (row.command == ID_TAG_DELETE_ALL) doc->m_strLyrics = "[00:01.00]a\x81\x5B[x]b\r\n[y]";
    doc->UpdateAllViews();
    doc->SetModifiedFlag(false);
    view->insertPlainText(QStringLiteral("typed"));
    Trigger(row.command);
    EXPECT_EQ(view->GetWindowText(), row.expected);
    EXPECT_EQ(doc->m_strLyrics, row.expected);
    EXPECT_TRUE(doc->IsModified());
  }
  // A text without any tag still counts as changed.
  doc->m_strLyrics = "plain";
  doc->UpdateAllViews();
  doc->SetModifiedFlag(false);
  Trigger(ID_TAG_DELETE_ALL);
  EXPECT_EQ(view->GetWindowText(), "plain");
  EXPECT_TRUE(doc->IsModified());
}

}  // namespace
