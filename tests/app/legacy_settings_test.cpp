/*
 * Checks that settings kept under the old organization name are copied once into the present
 * store, and that later starts leave that store alone. The tests fill the two QSettings stores
 * directly, then either start a whole CVersettaApp and look at its window or call
 * MoveLegacySettings() by itself. QSettings finds both stores by name, outside the fixture, so
 * state would pass from one test to the next if they were not emptied before and after.
 */
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "app/legacy_settings.h"
#include "app/versetta_app.h"
#include "tests/ui/fake_prompts.h"
#include "ui/command_ids.h"
#include "ui/main_frame.h"

namespace {

using Store = std::map<QString, QVariant>;

QSettings Legacy() {
  return QSettings(QString::fromLatin1(kLegacySettingsOrganization), QStringLiteral("Versetta"));
}

QSettings Current() { return QSettings(QStringLiteral("Versetta"), QStringLiteral("Versetta")); }

void Fill(QSettings&& settings, const Store& store) {
  for (const auto& [key, value] : store) settings.setValue(key, value);
  settings.sync();
}

// sync() writes the emptied store out before the file goes, so that no pending change brings it
// back when the temporary object ends.
void Remove(QSettings&& settings) {
  settings.clear();
  settings.sync();
  QFile::remove(settings.fileName());
}

// What the user left behind under the old name: recent files, an offset and a hidden preview.
const Store kOldSettings = {
    {QStringLiteral("Recent File List/File1"), QStringLiteral("/songs/新.lrc")},
    {QStringLiteral("Recent File List/File2"), QStringLiteral("/songs/old.kok")},
    {QStringLiteral("Tagging/ReactionOffsetMs"), 120},
    {QStringLiteral("View/SyncPreview"), false},
};

// Each test starts with neither store and takes both away again, also when it fails.
class LegacySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { RemoveStores(); }
  void TearDown() override {
    // The app goes first, so that anything it writes on its way out is removed with the stores.
    app.reset();
    RemoveStores();
  }

  static void RemoveStores() {
    Remove(Legacy());
    Remove(Current());
  }

  // A start of the program as the user makes it.
  CVersettaApp& Start() {
    // make_unique alone would build the new app while the old one still lived, but a restart comes
    // after the old one has ended.
    app.reset();
    app = std::make_unique<CVersettaApp>(CAppServices{.prompts = &prompts});
    EXPECT_TRUE(app->InitInstance({}));
    return *app;
  }

  QString OffsetNote() const {
    return app->GetMainWnd()->findChild<QLabel*>(QStringLiteral("m_wndReactionOffset"))->text();
  }
  bool PreviewShown() const { return app->GetMainWnd()->Action(ID_VIEW_SYNC_PREVIEW)->isChecked(); }

  FakePrompts prompts;
  std::unique_ptr<CVersettaApp> app;
};

TEST_F(LegacySettingsTest, FirstStartTakesEverySettingOfTheOldName) {
  Fill(Legacy(), kOldSettings);
  Start();

  QSettings current = Current();
  for (const auto& [key, value] : kOldSettings) {
    SCOPED_TRACE(key.toStdString());
    // Compared as text, because an INI-backed store gives 120 back as the string "120" and false
    // as "false", so the variants would differ in type.
    EXPECT_EQ(current.value(key).toString(), value.toString());
  }
  EXPECT_EQ(app->GetRecentFileList().Entries(),
            (QStringList{QStringLiteral("/songs/新.lrc"), QStringLiteral("/songs/old.kok")}));
  EXPECT_EQ(OffsetNote(), QStringLiteral("补偿 120 毫秒"));
  EXPECT_FALSE(PreviewShown());
  // The old store is left as it was.
  QSettings legacy = Legacy();
  EXPECT_EQ(legacy.allKeys().size(), static_cast<qsizetype>(kOldSettings.size()));
  EXPECT_EQ(legacy.value(QStringLiteral("Tagging/ReactionOffsetMs")).toInt(), 120);
}

TEST_F(LegacySettingsTest, LaterStartsKeepWhatChangedSince) {
  Fill(Legacy(), kOldSettings);
  Start();
  // The user changes the offset, shows the preview and forgets the recent files.
  Fill(Current(), {{QStringLiteral("Tagging/ReactionOffsetMs"), 40},
                   {QStringLiteral("View/SyncPreview"), true}});
  {
    // The block ends the object, which writes the removal out before Start() reads the store.
    // Removing the group takes File1 and File2 with it.
    QSettings current = Current();
    current.remove(QStringLiteral("Recent File List"));
  }

  Start();
  EXPECT_EQ(OffsetNote(), QStringLiteral("补偿 40 毫秒"));
  EXPECT_TRUE(PreviewShown());
  EXPECT_TRUE(app->GetRecentFileList().Entries().isEmpty());
  EXPECT_EQ(Current().value(QStringLiteral("Tagging/ReactionOffsetMs")).toInt(), 40);
}

TEST_F(LegacySettingsTest, WhatToMoveDependsOnBothStores) {
  struct Row {
    const char* name;
    Store legacy;
    Store current;
    // What MoveLegacySettings() must return: 4 for the four old keys, else 0. One key in the new
    // store stops the whole copy, so File1 must stay absent beside the offset of 40.
    int moved;
    // Just the keys to look up; an invalid QVariant stands for an absent key, since both read as
    // an empty string.
    Store expected;
  };
  const std::vector<Row> rows = {
      {"only the old store", kOldSettings, {}, static_cast<int>(kOldSettings.size()), kOldSettings},
      {"the new store already holds settings",
       kOldSettings,
       {{QStringLiteral("Tagging/ReactionOffsetMs"), 40}},
       0,
       {{QStringLiteral("Tagging/ReactionOffsetMs"), 40},
        {QStringLiteral("Recent File List/File1"), QVariant()}}},
      {"no old store", {}, {}, 0, {{QStringLiteral("Tagging/ReactionOffsetMs"), QVariant()}}},
  };
  // No app is started in this test, so the application names are set by hand to those Current()
  // uses.
  QCoreApplication::setOrganizationName(QStringLiteral("Versetta"));
  QCoreApplication::setApplicationName(QStringLiteral("Versetta"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RemoveStores();
    Fill(Legacy(), row.legacy);
    Fill(Current(), row.current);

    EXPECT_EQ(MoveLegacySettings(), row.moved);
    QSettings current = Current();
    for (const auto& [key, value] : row.expected) {
      SCOPED_TRACE(key.toStdString());
      EXPECT_EQ(current.value(key).toString(), value.toString());
    }
    // A second call never copies.
    EXPECT_EQ(MoveLegacySettings(), 0);
  }
}

}  // namespace
