/*
 * Drives CRecentFileList through adding, removing and reading, and checks its entries both in
 * memory and in the settings. Add and Remove are expected to store the list at once, since the
 * tests look at the keys File1 to File5 without any call to save. A second list then loads the
 * same keys with ReadList and must agree with the first.
 */
#include <QCoreApplication>
#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

#include "document/recent_file_list.h"

namespace {

// Each test starts with no list in the settings.
class RecentFileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // QSettings() picks its store from these two names, so they must be set before the first one
    // is made.
    QCoreApplication::setOrganizationName(QStringLiteral("Versetta"));
    QCoreApplication::setApplicationName(QStringLiteral("Versetta"));
    QSettings().remove(QStringLiteral("Recent File List"));
  }

  // Gives an empty string for a key that is absent, and looks one key past the four the list may
  // fill.
  static QStringList Stored() {
    QSettings settings;
    settings.beginGroup(QStringLiteral("Recent File List"));
    QStringList entries;
    for (const QString& key :
         {QStringLiteral("File1"), QStringLiteral("File2"), QStringLiteral("File3"),
          QStringLiteral("File4"), QStringLiteral("File5")}) {
      entries << settings.value(key).toString();
    }
    return entries;
  }
};

TEST_F(RecentFileListTest, NewestFirstWithoutDuplicatesAndAtMostFour) {
  struct Row {
    const char* name;
    QStringList added;
    QStringList expected;
  };
  const std::vector<Row> rows = {
      {"one", {"/a"}, {"/a"}},
      {"newest first", {"/a", "/b"}, {"/b", "/a"}},
      {"again moves up", {"/a", "/b", "/c", "/a"}, {"/a", "/c", "/b"}},
      {"oldest falls off", {"/1", "/2", "/3", "/4", "/5"}, {"/5", "/4", "/3", "/2"}},
      {"names differ by case", {"/A.lrc", "/a.lrc"}, {"/a.lrc", "/A.lrc"}},
      {"empty path ignored", {"/a", ""}, {"/a"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QSettings().remove(QStringLiteral("Recent File List"));
    CRecentFileList list;
    for (const QString& path : row.added) list.Add(path);
    EXPECT_EQ(list.Entries(), row.expected);

    // One entry "/a" is padded to "/a" and four empty strings, so keys left over from a longer
    // list would show.
    QStringList stored = row.expected;
    while (stored.size() < 5) stored << QString();
    EXPECT_EQ(Stored(), stored);

    CRecentFileList reread;
    reread.ReadList();
    EXPECT_EQ(reread.Entries(), row.expected);
  }
}

TEST_F(RecentFileListTest, RemoveShiftsTheRestUp) {
  CRecentFileList list;
  for (const char* path : {"/1", "/2", "/3"}) list.Add(QString::fromLatin1(path));
  // The list is /3, /2, /1 here, so index 1 takes out /2. Index 7 is then past the end and must
  // change nothing.
  list.Remove(1);
  list.Remove(7);
  EXPECT_EQ(list.Entries(), (QStringList{"/3", "/1"}));
  EXPECT_EQ(Stored(), (QStringList{"/3", "/1", "", "", ""}));
}

TEST_F(RecentFileListTest, ReadingSkipsGapsAndRepeats) {
  {
    QSettings settings;
    settings.beginGroup(QStringLiteral("Recent File List"));
    settings.setValue(QStringLiteral("File1"), QStringLiteral("/x"));
    settings.setValue(QStringLiteral("File3"), QStringLiteral("/y"));
    settings.setValue(QStringLiteral("File4"), QStringLiteral("/x"));
    settings.setValue(QStringLiteral("File5"), QStringLiteral("/beyond"));
  }
  CRecentFileList list;
  list.ReadList();
  EXPECT_EQ(list.Entries(), (QStringList{"/x", "/y"}));
  // GetSize is the number of places, 4, and not the two entries held, which is also why File5 is
  // not read.
  EXPECT_EQ(list.GetSize(), 4);
}

}  // namespace
