/*
 * Exercises the recent-file entries of the File menu by reading lyrics files through the document
 * and by triggering menu actions. Each successful read puts its path at the top of the list, and
 * the tests compare three things with it: the visible menu texts, the stored entries and the
 * document left open. The list has to start empty, because the numbers in the expected texts and
 * the entries picked by position both count from its top.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/recent_file_list.h"
#include "tests/ui/app_fixture.h"
#include "ui/command_ids.h"

namespace {

// The command id is read from the action's data; an action without data yields 0, so 0 must not be
// an entry's id.
bool IsRecentFileEntry(const QAction* action) {
  const int id = action->data().toInt();
  return id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE4;
}

class RecentFilesTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The settings outlive each test within the run.
    CRecentFileList& list = app->GetRecentFileList();
    while (!list.Entries().isEmpty()) list.Remove(0);
  }

  // The bytes go out unchanged, "\r\n" included, and the file closes on return, so a caller can
  // read or remove it at once. A failed open is only EXPECTed, since gtest's ASSERT macros need a
  // void function.
  QString Write(const QString& name, const std::string& bytes) {
    const QString path = m_dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
  }

  // The entries the File menu shows, top to bottom.
  QStringList Shown() const {
    QStringList shown;
    for (const QAction* action : frame->Menus().front()->actions()) {
      if (IsRecentFileEntry(action) && action->isVisible()) shown << action->text();
    }
    return shown;
  }

  // Numbers count from 1 as in the menu, so Entry(2) is ID_FILE_MRU_FILE1 + 1; the ids must be
  // consecutive.
  QAction* Entry(int number) const { return frame->Action(ID_FILE_MRU_FILE1 + number - 1); }

  QTemporaryDir m_dir;
};

TEST_F(RecentFilesTest, FileMenuShowsTheNewestFourNumbered) {
  EXPECT_EQ(Shown(), QStringList());
  const QStringList names = {QStringLiteral("一.lrc"), QStringLiteral("Tom & Jerry.lrc"),
                             QStringLiteral("三.kok"), QStringLiteral("四.lrc"),
                             QStringLiteral("五.lrc")};
  QStringList paths;
  for (const QString& name : names) paths << Write(name, "[00:01.00]la\r\n");
  // The number counts from 1, the file from 0. A single & marks a mnemonic in Qt, so one in a path
  // is doubled: "Tom && Jerry.lrc".
  const auto entry = [&paths](int number, int file) {
    QString path = QDir::toNativeSeparators(paths[file]);
    return QStringLiteral("&%1 %2").arg(number).arg(path.replace(u'&', QStringLiteral("&&")));
  };

  ASSERT_TRUE(doc->ReadLyricsFile(paths[0]));
  EXPECT_EQ(Shown(), QStringList{entry(1, 0)});
  ASSERT_TRUE(doc->ReadLyricsFile(paths[1]));
  EXPECT_EQ(Shown(), (QStringList{entry(1, 1), entry(2, 0)}));
  // The fifth file pushes the first, file 0, off the menu.
  for (int file = 2; file < 5; ++file) ASSERT_TRUE(doc->ReadLyricsFile(paths[file]));
  EXPECT_EQ(Shown(), (QStringList{entry(1, 4), entry(2, 3), entry(3, 2), entry(4, 1)}));
  // Reading a listed file again moves it to the top.
  ASSERT_TRUE(doc->ReadLyricsFile(paths[2]));
  EXPECT_EQ(Shown(), (QStringList{entry(1, 2), entry(2, 4), entry(3, 3), entry(4, 1)}));
  EXPECT_EQ(Entry(1)->statusTip(), QStringLiteral("打开该文档"));
}

TEST_F(RecentFilesTest, ChoosingAnEntryOpensItAfterTheSaveQuestion) {
  const QString first = Write(QStringLiteral("first.lrc"), "[00:01.00]first\r\n");
  const QString second = Write(QStringLiteral("second.lrc"), "[00:02.00]second\r\n");
  ASSERT_TRUE(doc->ReadLyricsFile(first));
  ASSERT_TRUE(doc->ReadLyricsFile(second));
  struct Row {
    const char* name;
    IUserPrompts::Answer answer;
    QString path;
    std::string text;
    bool modified;
  };
  // The order matters: cancelling leaves "first" as entry 2 for the next row, while opening it
  // moves it to the top.
  const std::vector<Row> rows = {
      {"cancelled", IUserPrompts::Answer::Cancel, second, "typed", true},
      {"not saved", IUserPrompts::Answer::No, first, "[00:01.00]first\r\n", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    view->SetWindowText("typed");
    doc->SetModifiedFlag(true);
    prompts.questions.clear();
    prompts.answers = {row.answer};
    Entry(2)->trigger();
    EXPECT_EQ(prompts.questions.size(), 1);
    EXPECT_EQ(doc->GetFilePath(), row.path);
    EXPECT_EQ(view->GetWindowText(), row.text);
    EXPECT_EQ(doc->IsModified(), row.modified);
  }
  EXPECT_EQ(app->GetRecentFileList().Entries(), (QStringList{first, second}));
  EXPECT_TRUE(prompts.errors.isEmpty());
}

TEST_F(RecentFilesTest, AnEntryWhoseFileIsGoneSaysSoAndLeavesTheList) {
  const QString gone = Write(QStringLiteral("走了.lrc"), "[00:01.00]gone\r\n");
  const QString kept = Write(QStringLiteral("kept.lrc"), "[00:02.00]kept\r\n");
  ASSERT_TRUE(doc->ReadLyricsFile(gone));
  ASSERT_TRUE(doc->ReadLyricsFile(kept));
  // Removed only after both reads, so the list still holds it as entry 2, below the newer file.
  ASSERT_TRUE(QFile::remove(gone));
  view->SetWindowText("typed");
  doc->SetModifiedFlag(true);

  Entry(2)->trigger();
  EXPECT_EQ(
      prompts.errors,
      QStringList{QStringLiteral("Versetta|找不到歌词文件“%1”，已将它从最近使用的文件列表中删除。")
                      .arg(QDir::toNativeSeparators(gone))});
  // Nothing is opened in the document's place, so nothing is asked.
  EXPECT_TRUE(prompts.questions.isEmpty());
  EXPECT_EQ(view->GetWindowText(), "typed");
  EXPECT_EQ(doc->GetFilePath(), kept);
  EXPECT_EQ(app->GetRecentFileList().Entries(), QStringList{kept});
  EXPECT_EQ(Shown(), QStringList{QStringLiteral("&1 ") + QDir::toNativeSeparators(kept)});
}

}  // namespace
