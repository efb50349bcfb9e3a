#include <QKeySequence>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/command_ids.h"
#include "ui/interface_language.h"

namespace {

// Han characters, CJK punctuation and the full-width forms: what shows a Chinese text.
bool HoldsChinese(const QString& text) {
  static const QRegularExpression chinese(
      QStringLiteral("[\\x{3000}-\\x{303F}\\x{3400}-\\x{4DBF}\\x{4E00}-\\x{9FFF}\\x{F900}-\\x{FAFF}"
                     "\\x{FF00}-\\x{FFEF}]"));
  return chinese.match(text).hasMatch();
}

// The language item that names Chinese in Chinese, whatever the interface speaks.
const QString kChineseItemText = QStringLiteral("中文");

struct Shown {
  int exitCode = -1;
  QString errors;
  // Every text the program showed, by its place (see interface_texts_main.cpp).
  QMap<QString, QString> texts;
};

// Runs the program with the locale `lang` (LANGUAGE and the LC_ variables cleared, as a
// desktop session that sets only LANG) and the settings in `config`.
Shown StartProgram(const QString& lang, const QString& config, const QStringList& arguments = {}) {
  QTemporaryDir runtime;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
    environment.remove(QString::fromLatin1(name));
  }
  environment.insert(QStringLiteral("LANG"), lang);
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
  // The program keeps its state (the autosaved copy) beside its settings, never the user's.
  environment.insert(QStringLiteral("XDG_DATA_HOME"), config);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(INTERFACE_TEXTS), arguments);
  Shown shown;
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
    shown.errors = QStringLiteral("the program did not end");
    return shown;
  }
  shown.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  shown.errors = QString::fromUtf8(process.readAllStandardError());
  for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
    const qsizetype tab = line.indexOf(u'\t');
    if (tab > 0) shown.texts.insert(line.left(tab), line.mid(tab + 1));
  }
  return shown;
}

// The place of the menu item of `id`, for the text (`kind` "text") or its prompt.
bool IsItemOf(const QString& where, int id, const char* kind) {
  return where.endsWith(QStringLiteral(":%1:%2").arg(QString::fromLatin1(kind)).arg(id));
}

class InterfaceLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_config.isValid()); }
  QString Config() const { return m_config.path(); }

  QTemporaryDir m_config;
};

// Every dialog a command opens was opened (or the command is not available yet).
void ExpectEveryDialogOpened(const Shown& shown) {
  for (const int id :
       {ID_FILE_OPEN, ID_FILE_SAVE_AS, ID_FILE_OPEN_AUDIO, ID_FILE_PRINT, ID_FILE_PRINT_SETUP,
        ID_FILE_PRINT_PREVIEW, ID_EDIT_FONT, ID_TAG_REACTION_OFFSET, ID_VIEW_SHORTCUTS,
        ID_APP_ABOUT, ID_HELP_TIPS, ID_FILE_NEW}) {
    const QString where = QStringLiteral("dialog:%1:opened").arg(id);
    EXPECT_EQ(shown.texts.value(where).toStdString(), "yes") << where.toStdString();
  }
}

TEST_F(InterfaceLanguageTest, AnEnglishLocaleShowsNoChineseAnywhere) {
  const Shown shown = StartProgram(QStringLiteral("en_US.UTF-8"), Config());
  ASSERT_EQ(shown.exitCode, 0) << shown.errors.toStdString();
  ASSERT_GT(shown.texts.size(), 100) << shown.errors.toStdString();
  EXPECT_EQ(shown.texts.value(QStringLiteral("window:title")).toStdString(),
            "[*]Untitled - Mirelo Lyrics Editor");
  for (auto it = shown.texts.cbegin(); it != shown.texts.cend(); ++it) {
    if (IsItemOf(it.key(), ID_VIEW_LANGUAGE_CHINESE, "text") && it.value() == kChineseItemText) {
      continue;
    }
    EXPECT_FALSE(HoldsChinese(it.value()))
        << it.key().toStdString() << ": " << it.value().toStdString();
  }
  ExpectEveryDialogOpened(shown);
  // Qt's own buttons come from Qt's English, the usage tips from the English file.
  const QString question = QStringLiteral("dialog:%1/CMessageBox").arg(ID_FILE_NEW);
  QStringList buttons;
  for (auto it = shown.texts.cbegin(); it != shown.texts.cend(); ++it) {
    if (it.key().startsWith(question) && it.key().endsWith(QStringLiteral(":button"))) {
      buttons << it.value();
    }
  }
  buttons.sort();
  EXPECT_EQ(buttons.join(u',').toStdString(), "&No,&Yes,Cancel");
  bool tipsShown = false;
  for (auto it = shown.texts.cbegin(); it != shown.texts.cend(); ++it) {
    if (it.key().startsWith(QStringLiteral("dialog:%1/").arg(ID_HELP_TIPS)) &&
        it.key().endsWith(QStringLiteral(":text"))) {
      tipsShown = it.value().startsWith(QStringLiteral("Mirelo Lyrics Editor"));
    }
  }
  EXPECT_TRUE(tipsShown);
}

// With a menu open, a letter that two items share only moves the highlight between them:
// the translation must give each item of a menu its own.
TEST_F(InterfaceLanguageTest, EachEnglishMenuGivesEveryAccessKeyToOneItem) {
  const Shown shown = StartProgram(QStringLiteral("en_US.UTF-8"), Config());
  ASSERT_EQ(shown.exitCode, 0) << shown.errors.toStdString();
  // Items of one menu share their place up to the last "/".
  QMap<QString, QStringList> byKey;
  for (auto it = shown.texts.cbegin(); it != shown.texts.cend(); ++it) {
    const QString& where = it.key();
    if (!where.startsWith(QStringLiteral("menu")) || !where.contains(QStringLiteral(":text:"))) {
      continue;
    }
    const QString menu = where.left(where.lastIndexOf(u'/'));
    const QKeySequence key = QKeySequence::mnemonic(it.value());
    if (!key.isEmpty()) byKey[menu + u' ' + key.toString()] << it.value();
  }
  ASSERT_FALSE(byKey.isEmpty());
  for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
    EXPECT_EQ(it.value().size(), 1)
        << it.key().toStdString() << ": " << it.value().join(QStringLiteral(" | ")).toStdString();
  }
}

// The same places in Chinese: each text that differs from the English one is Chinese, so
// nothing translated slips through in English, Qt's dialogs included.
TEST_F(InterfaceLanguageTest, AChineseLocaleShowsChineseWhereverThereIsATranslation) {
  QTemporaryDir englishConfig;
  const Shown english = StartProgram(QStringLiteral("en_US.UTF-8"), englishConfig.path());
  const Shown chinese = StartProgram(QStringLiteral("zh_CN.UTF-8"), Config());
  ASSERT_EQ(english.exitCode, 0) << english.errors.toStdString();
  ASSERT_EQ(chinese.exitCode, 0) << chinese.errors.toStdString();
  EXPECT_EQ(chinese.texts.value(QStringLiteral("window:title")).toStdString(),
            "[*]无标题 - Mirelo歌词编辑器");
  ExpectEveryDialogOpened(chinese);
  int translated = 0;
  for (auto it = chinese.texts.cbegin(); it != chinese.texts.cend(); ++it) {
    const auto other = english.texts.constFind(it.key());
    if (other == english.texts.cend() || other.value() == it.value()) continue;
    ++translated;
    EXPECT_TRUE(HoldsChinese(it.value()))
        << it.key().toStdString() << ": " << it.value().toStdString() << " / "
        << other.value().toStdString();
  }
  // The menus, the bars and the dialogs, with Qt's own among them.
  EXPECT_GT(translated, 100);
  const QString question = QStringLiteral("dialog:%1/CMessageBox").arg(ID_FILE_NEW);
  bool chineseButtons = false;
  for (auto it = chinese.texts.cbegin(); it != chinese.texts.cend(); ++it) {
    if (it.key().startsWith(question) && it.key().endsWith(QStringLiteral(":button"))) {
      chineseButtons = chineseButtons || it.value() == QStringLiteral("是(&Y)");
    }
  }
  EXPECT_TRUE(chineseButtons) << "Qt's own Chinese is missing from the save question";
}

// 查看 › 语言: the choice is told to take effect at the next start, keeps the running
// window as it is, and the next start speaks the language chosen, whatever the locale says.
TEST_F(InterfaceLanguageTest, TheChosenLanguageIsKeptAndAppliedAtTheNextStart) {
  struct Row {
    const char* name;
    const char* lang;
    int choice;
    const char* titleNow;
    const char* titleNext;
  };
  const std::vector<Row> rows = {
      {"Chinese on an English system", "en_US.UTF-8", ID_VIEW_LANGUAGE_CHINESE,
       "[*]Untitled - Mirelo Lyrics Editor", "[*]无标题 - Mirelo歌词编辑器"},
      {"English on a Chinese system", "zh_CN.UTF-8", ID_VIEW_LANGUAGE_ENGLISH,
       "[*]无标题 - Mirelo歌词编辑器", "[*]Untitled - Mirelo Lyrics Editor"},
      {"back to the system, after English", "zh_CN.UTF-8", ID_VIEW_LANGUAGE_SYSTEM,
       "[*]Untitled - Mirelo Lyrics Editor", "[*]无标题 - Mirelo歌词编辑器"},
  };
  // The rows run one after the other on the same settings, as one user's starts.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString lang = QString::fromLatin1(row.lang);
    const Shown now =
        StartProgram(lang, Config(), {QStringLiteral("--choose"), QString::number(row.choice)});
    ASSERT_EQ(now.exitCode, 0) << now.errors.toStdString();
    EXPECT_EQ(now.texts.value(QStringLiteral("window:title")).toStdString(), row.titleNow);
    const QString box = QStringLiteral("dialog:%1/CMessageBox").arg(row.choice);
    QString told;
    for (auto it = now.texts.cbegin(); it != now.texts.cend(); ++it) {
      if (it.key().startsWith(box) && it.key().endsWith(QStringLiteral(":label"))) {
        told += it.value();
      }
    }
    EXPECT_TRUE(told.contains(QStringLiteral("下次启动")) ||
                told.contains(QStringLiteral("the next time the program starts")))
        << told.toStdString();
    const Shown next = StartProgram(lang, Config());
    ASSERT_EQ(next.exitCode, 0) << next.errors.toStdString();
    EXPECT_EQ(next.texts.value(QStringLiteral("window:title")).toStdString(), row.titleNext);
    // The menu marks the choice.
    for (const int id :
         {ID_VIEW_LANGUAGE_CHINESE, ID_VIEW_LANGUAGE_ENGLISH, ID_VIEW_LANGUAGE_SYSTEM}) {
      EXPECT_EQ(next.texts.contains(QStringLiteral("checked:%1").arg(id)), id == row.choice) << id;
    }
  }
}

// The real program tells of an option it does not know before any window exists, in the
// language the window would have spoken.
TEST_F(InterfaceLanguageTest, TheProgramSaysWhatOptionItDoesNotKnowInTheLocalesLanguage) {
  struct Row {
    const char* lang;
    const char* told;
  };
  const std::vector<Row> rows = {
      {"en_US.UTF-8", "versetta: unknown option “--bogus”\nUsage: versetta [-m AUDIO]"},
      {"zh_CN.UTF-8", "versetta：未知的选项“--bogus”\n用法：versetta [-m 音频文件]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.lang);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
      environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("LANG"), QString::fromLatin1(row.lang));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Config());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Config());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VERSETTA_BINARY), {QStringLiteral("--bogus")});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 2);
    const QString told = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(told.contains(QString::fromUtf8(row.told))) << told.toStdString();
  }
}

TEST(InterfaceLanguageRule, ChineseForAnyChineseLocaleEnglishForEverythingElse) {
  using Choice = CInterfaceLanguage::Choice;
  struct Row {
    Choice choice;
    QStringList uiLanguages;
    bool chinese;
  };
  const std::vector<Row> rows = {
      {Choice::System, {"zh-Hans-CN", "zh-CN", "zh"}, true},
      {Choice::System, {"zh-Hant-TW", "zh-TW"}, true},
      {Choice::System, {"zh"}, true},
      {Choice::System, {"en-US", "en"}, false},
      {Choice::System, {"de-DE", "zh-CN"}, false},  // the first language the user wants counts
      {Choice::System, {"C"}, false},
      {Choice::System, {}, false},
      {Choice::System, {"za-CN"}, false},  // Zhuang, not Chinese
      {Choice::Chinese, {"en-US"}, true},
      {Choice::English, {"zh-CN"}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.uiLanguages.join(u',').toStdString());
    EXPECT_EQ(CInterfaceLanguage::IsChinese(row.choice, row.uiLanguages), row.chinese);
  }
}

TEST(InterfaceLanguageRule, TheStoredChoiceComesBackAndAnUnknownOneFollowsTheSystem) {
  using Choice = CInterfaceLanguage::Choice;
  const QString key = QString::fromLatin1(CInterfaceLanguage::kSettingsKey);
  for (const Choice choice : {Choice::Chinese, Choice::English, Choice::System}) {
    CInterfaceLanguage::StoreChoice(choice);
    EXPECT_EQ(CInterfaceLanguage::StoredChoice(), choice);
  }
  QSettings().setValue(key, QStringLiteral("klingon"));
  EXPECT_EQ(CInterfaceLanguage::StoredChoice(), Choice::System);
  QSettings().remove(key);
  EXPECT_EQ(CInterfaceLanguage::StoredChoice(), Choice::System);
}

}  // namespace
