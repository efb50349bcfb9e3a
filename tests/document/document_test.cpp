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

TEST(FreshDocumentTest, ModifiedSignalOnlyOnChange) {
  FakePrompts prompts;
  CLyricsFileWriter writer;
  CVersettaDoc doc(prompts, writer);
  QSignalSpy changes(&doc, &CVersettaDoc::modifiedChanged);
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
    doc->SetLyrics("[00:01.00]\xB8\xE8\xB4\xCA");
    doc->SetHeaderArtist("artist");
    doc->SetPrecise(true);
    doc->UpdateAllViews();
    frame->m_wndHeaderBar->SetDlgItemText(IDC_ARTIST, QStringLiteral("周杰伦"));
    frame->m_wndHeaderBar->SetDlgItemText(IDC_EDITOR, QStringLiteral("小明"));
  }

  QTemporaryDir m_dir;

  void ExpectNew(bool saved = false) {
    EXPECT_TRUE(view->GetWindowText().empty());
    EXPECT_TRUE(doc->GetLyrics().empty());
    EXPECT_TRUE(doc->GetFilePath().isEmpty());
    EXPECT_TRUE(doc->GetPathName().isEmpty());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(ShownTitle(*frame).toStdString(), "无标题 - Mirelo歌词编辑器");
    // What New does not reset carries over into the next document; a save took the header
    // bar's artist first.
    EXPECT_EQ(doc->GetHeaderArtist(), saved ? QStringToGbk(QStringLiteral("周杰伦")) : "artist");
    EXPECT_TRUE(doc->IsPrecise());
    EXPECT_EQ(frame->m_wndHeaderBar->GetDlgItemText(IDC_ARTIST).toStdString(), "周杰伦");
    EXPECT_EQ(frame->m_wndHeaderBar->GetDlgItemText(IDC_EDITOR).toStdString(), "小明");
  }

  void ExpectKept() {
    EXPECT_EQ(view->GetWindowText(), "[00:01.00]\xB8\xE8\xB4\xCA");
    EXPECT_FALSE(doc->GetFilePath().isEmpty());
    EXPECT_EQ(ShownTitle(*frame).toStdString(), "*old.kok - Mirelo歌词编辑器");
    EXPECT_TRUE(doc->IsModified());
  }
};

TEST_F(FilledDocumentTest, NewWithoutChangesAsksNothing) {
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
  const std::vector<Row> rows = {
      {"cancel abandons", IUserPrompts::Answer::Cancel, false, false},
      {"no discards", IUserPrompts::Answer::No, true, false},
      // Yes saves to the document's own path as the Save command does, then goes on.
      {"yes saves first", IUserPrompts::Answer::Yes, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fill();
    doc->SetModifiedFlag(true);
    prompts.questions.clear();
    prompts.answers = {row.answer};
    frame->Action(ID_FILE_NEW)->trigger();
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_NE(prompts.questions.front().indexOf(QStringLiteral("old.kok")), -1);
    if (row.becomesNew) {
      ExpectNew(row.saved);
    } else {
      ExpectKept();
    }
    EXPECT_EQ(QFile::exists(m_dir.filePath(QStringLiteral("old.kok"))), row.saved);
  }
}

TEST_F(DocumentTest, SetPathNameTitlesAndRemembersTheFile) {
  QTemporaryDir dir;
  const QString relative =
      QDir(QDir::currentPath()).relativeFilePath(dir.filePath(QStringLiteral("晴天.lrc")));
  doc->SetPathName(relative);
  EXPECT_EQ(doc->GetPathName(), QDir::cleanPath(dir.filePath(QStringLiteral("晴天.lrc"))));
  EXPECT_EQ(doc->GetTitle().toStdString(), "晴天.lrc");
  EXPECT_EQ(app->GetRecentFileList().Entries().value(0), doc->GetPathName());

  doc->SetPathName(dir.filePath(QStringLiteral("b.kok")), false);
  EXPECT_EQ(doc->GetTitle().toStdString(), "b.kok");
  EXPECT_EQ(app->GetRecentFileList().Entries().value(0),
            QDir::cleanPath(dir.filePath(QStringLiteral("晴天.lrc"))));
}

}  // namespace
