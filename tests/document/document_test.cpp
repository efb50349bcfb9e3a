/*
 * Checks a document's life: its empty start, the size limit on reading, the modified flag, the New
 * command, and how a path becomes title and recent-file entry. The first tests build a
 * CVersettaDoc on its own from FakePrompts and a writer. The later ones use AppFixture, where
 * commands are triggered on the frame so that view, header bar, window title and prompts take
 * part. FakePrompts gives answers that are set before the command runs, and records the questions
 * and errors to be checked afterwards.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

#include "document/lyrics_file_writer.h"
#include "tests/ui/app_fixture.h"
#include "tests/ui/shown_title.h"
#include "text/gbk_codec.h"
#include "ui/command_ids.h"
#include "ui/header_bar.h"

namespace {

TEST(FreshDocumentTest, StartsEmpty) {
  FakePrompts prompts;
  CLyricsFileWriter writer;
  const CVersettaDoc doc(prompts, writer);
  EXPECT_TRUE(doc.GetHeaderArtist().empty());
  EXPECT_TRUE(doc.GetHeaderTitle().empty());
  EXPECT_TRUE(doc.GetHeaderAlbum().empty());
  EXPECT_TRUE(doc.GetHeaderEditor().empty());
  EXPECT_FALSE(doc.IsPrecise());
  EXPECT_TRUE(doc.GetLyrics().empty());
  EXPECT_TRUE(doc.GetFilePath().isEmpty());
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(doc.GetPathName().isEmpty());
}

// The limit is on the text, not the bytes: 8 Mi characters as Qt counts them, whatever the
// encoding takes for each.
TEST(LargeFileTest, TheLimitCountsCharactersNotBytes) {
  constexpr int kLimit = 8 * 1024 * 1024;
  const auto utf16 = [](int units) {
    // FF FE is the little-endian byte-order mark. The lengths are given explicitly because "a\0"
    // contains a zero byte that would otherwise end the string early.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.reserve(2 + 2 * units);
    for (int i = 0; i < units; ++i) bytes.append("a\0", 2);
    return bytes;
  };
  struct Row {
    const char* name;
    QByteArray bytes;
    // Counted as GetLyrics holds the text, not as the file does: the UTF-16 row takes two bytes
    // per "a" on disk but one in the body, so its body is kLimit bytes.
    std::size_t bodyBytes;  // 0 when refused
  };
  const std::vector<Row> rows = {
      {"UTF-16 of 16 MB", utf16(kLimit), kLimit},
      {"UTF-16 one character more", utf16(kLimit + 1), 0},
      {"GBK Chinese of 16 MB", QByteArray(kLimit, '\0').replace(QByteArray(2, '\0'), "\xC4\xE3"),
       kLimit},
      {"ASCII one character more", QByteArray(kLimit + 1, 'a'), 0},
  };
  const QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("long.lrc"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    {
      // The inner block closes the file before the document reads it, so that buffered bytes have
      // reached the disk. Opening with WriteOnly empties the file, so nothing of a longer earlier
      // row remains.
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_EQ(file.write(row.bytes), row.bytes.size());
    }
    FakePrompts prompts;
    CLyricsFileWriter writer;
    CVersettaDoc doc(prompts, writer);
    // Gives a refused read something to destroy, so that the check below can tell whether the old
    // text survived.
    doc.SetLyrics("kept");
    const bool read = doc.ReadLyricsFile(path);
    EXPECT_EQ(read, row.bodyBytes != 0);
    if (read) {
      EXPECT_EQ(doc.GetLyrics().size(), row.bodyBytes);
      EXPECT_EQ(doc.GetFilePath(), path);
      EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
    } else {
      // Refused with the reason, and the document as it was.
      EXPECT_EQ(doc.GetLyrics(), "kept");
      EXPECT_TRUE(doc.GetFilePath().isEmpty());
      ASSERT_EQ(prompts.errors.size(), 1);
      // 8,388,609 is 8 * 1024 * 1024 + 1, the character count of both refused rows; the byte-order
      // mark is not counted.
      EXPECT_NE(prompts.errors.front().indexOf(QStringLiteral("8,388,609 个字符")), -1)
          << prompts.errors.front().toStdString();
    }
  }
}

TEST(FreshDocumentTest, ModifiedSignalOnlyOnChange) {
  FakePrompts prompts;
  CLyricsFileWriter writer;
  CVersettaDoc doc(prompts, writer);
  QSignalSpy changes(&doc, &CVersettaDoc::modifiedChanged);
  // Three calls but two changes: the second sets the value already there and must not signal.
  doc.SetModifiedFlag(true);
  doc.SetModifiedFlag(true);
  doc.SetModifiedFlag(false);
  EXPECT_EQ(changes.count(), 2);
  EXPECT_FALSE(doc.IsModified());
}

using DocumentTest = AppFixture;

TEST_F(DocumentTest, StartsAsANewUntitledDocument) {
  EXPECT_EQ(doc->GetTitle().toStdString(), "无标题");
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(view->GetDocument(), doc);
  EXPECT_EQ(frame->GetActiveDocument(), doc);
}

// A document with a path, a body and header fields, as after a file was read.
class FilledDocumentTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    Fill();
  }

  void Fill() {
    doc->SetPathName(m_dir.filePath(QStringLiteral("old.kok")));
    doc->SetFilePath(doc->GetPathName());
    // The body is held as GBK bytes, hence the escapes, whereas the header bar below takes a
    // QString.
    doc->SetLyrics("[00:01.00]\xB8\xE8\xB4\xCA");
    // Replaced as soon as the header bar's artist is set below, which is why ExpectNew looks for
    // the bar's text and not for this one.
    doc->SetHeaderArtist("artist");
    doc->SetPrecise(true);
    frame->m_wndHeaderBar->SetDlgItemText(IDC_ARTIST, QStringLiteral("周杰伦"));
    frame->m_wndHeaderBar->SetDlgItemText(IDC_EDITOR, QStringLiteral("小明"));
  }

  // Removed from disk with the fixture, so one test's saved files are not seen by another. Fill
  // only names old.kok in here and does not create it, so finding the file means that a save took
  // place.
  QTemporaryDir m_dir;

  void ExpectNew() {
    EXPECT_TRUE(view->GetWindowText().empty());
    EXPECT_TRUE(doc->GetLyrics().empty());
    EXPECT_TRUE(doc->GetFilePath().isEmpty());
    EXPECT_TRUE(doc->GetPathName().isEmpty());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(ShownTitle(*frame).toStdString(), "无标题 - Mirelo歌词编辑器");
    // What New does not reset carries over into the next document; the document has the
    // header bar's artist as soon as the bar shows it.
    EXPECT_EQ(doc->GetHeaderArtist(), QStringToGbk(QStringLiteral("周杰伦")));
    EXPECT_TRUE(doc->IsPrecise());
    EXPECT_EQ(frame->m_wndHeaderBar->GetDlgItemText(IDC_ARTIST).toStdString(), "周杰伦");
    EXPECT_EQ(frame->m_wndHeaderBar->GetDlgItemText(IDC_EDITOR).toStdString(), "小明");
  }

  void ExpectKept() {
    EXPECT_EQ(view->GetWindowText(), "[00:01.00]\xB8\xE8\xB4\xCA");
    EXPECT_FALSE(doc->GetFilePath().isEmpty());
    // The star in the window title marks unsaved changes, so the title has to agree with
    // IsModified.
    EXPECT_EQ(ShownTitle(*frame).toStdString(), "*old.kok - Mirelo歌词编辑器");
    EXPECT_TRUE(doc->IsModified());
  }
};

TEST_F(FilledDocumentTest, NewWithoutChangesAsksNothing) {
  // Relies on Fill leaving the document unmodified, although it sets text and header fields;
  // otherwise a question would be recorded.
  frame->Action(ID_FILE_NEW)->trigger();
  EXPECT_TRUE(prompts.questions.isEmpty());
  ExpectNew();
}

TEST_F(FilledDocumentTest, NewWithChangesAsksAndFollowsTheAnswer) {
  struct Row {
    const char* name;
    IUserPrompts::Answer answer;
    bool becomesNew;
    bool saved;
  };
  // The row that saves must stay last. The rows share one folder, and once old.kok is written it
  // stays there, so a later row expecting no file would fail.
  const std::vector<Row> rows = {
      {"cancel abandons", IUserPrompts::Answer::Cancel, false, false},
      {"no discards", IUserPrompts::Answer::No, true, false},
      // Yes saves to the document's own path as the Save command does, then goes on.
      {"yes saves first", IUserPrompts::Answer::Yes, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A row that ended in a new document has cleared the path and text, so they are put back
    // before the next one. The modified flag is set after that, as the last change before the
    // command.
    Fill();
    doc->SetModifiedFlag(true);
    // The recorded questions would otherwise add up over the rows and break the check for exactly
    // one.
    prompts.questions.clear();
    prompts.answers = {row.answer};
    frame->Action(ID_FILE_NEW)->trigger();
    ASSERT_EQ(prompts.questions.size(), 1);
    // The question has to name the file whose changes are at stake.
    EXPECT_NE(prompts.questions.front().indexOf(QStringLiteral("old.kok")), -1);
    if (row.becomesNew) {
      ExpectNew();
    } else {
      ExpectKept();
    }
    EXPECT_EQ(QFile::exists(m_dir.filePath(QStringLiteral("old.kok"))), row.saved);
  }
}

TEST_F(DocumentTest, SetPathNameTitlesAndRemembersTheFile) {
  QTemporaryDir dir;
  // A path relative to the current folder is passed in on purpose: the document is expected to
  // store it as a clean absolute path and to take the bare file name as its title.
  const QString relative =
      QDir(QDir::currentPath()).relativeFilePath(dir.filePath(QStringLiteral("晴天.lrc")));
  doc->SetPathName(relative);
  EXPECT_EQ(doc->GetPathName(), QDir::cleanPath(dir.filePath(QStringLiteral("晴天.lrc"))));
  EXPECT_EQ(doc->GetTitle().toStdString(), "晴天.lrc");
  // value(0) gives an empty string for an empty list, so a missing entry fails the comparison
  // instead of reading out of range.
  EXPECT_EQ(app->GetRecentFileList().Entries().value(0), doc->GetPathName());

  // With false as second argument the title still follows the path, but the recent list keeps the
  // earlier file in front.
  doc->SetPathName(dir.filePath(QStringLiteral("b.kok")), false);
  EXPECT_EQ(doc->GetTitle().toStdString(), "b.kok");
  EXPECT_EQ(app->GetRecentFileList().Entries().value(0),
            QDir::cleanPath(dir.filePath(QStringLiteral("晴天.lrc"))));
}

}  // namespace
