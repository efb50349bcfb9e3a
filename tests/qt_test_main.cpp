#include <QApplication>
#include <QDirIterator>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// CTest runs each test in a process of its own, over no settings. Run together in one process,
// the tests would see what the ones before them stored (a window layout, a hidden toolbar), so
// each starts over none, as under CTest.
class CSettingsReset : public ::testing::EmptyTestEventListener {
 public:
  explicit CSettingsReset(QString configDir) : m_configDir(std::move(configDir)) {}

  void OnTestStart(const ::testing::TestInfo&) override {
    QDirIterator files(m_configDir, {QStringLiteral("*.conf")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
      // Through QSettings, whose copy in memory is shared by every QSettings of that file.
      QSettings settings(files.next(), QSettings::IniFormat);
      settings.clear();
      settings.sync();
    }
  }

 private:
  QString m_configDir;
};

}  // namespace

// gtest_discover_tests runs the binary at build time, outside the CTest environment, so the
// platform has to be chosen here before the QApplication exists. CTest gives each test its
// own platform; a binary started by hand without one runs offscreen.
int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i)
    listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
  // Listing runs no test, and must work whatever platform the shell exports, display or not.
  if (listing || std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  // The tests read the interface's own texts, which are Chinese: whatever locale the shell
  // exports, the program speaks Chinese here. LANGUAGE comes first for the interface's
  // language and changes nothing else (a locale that is not installed would change how
  // fonts and text are handled). A test of another language starts the program with a
  // locale of its own.
  setenv("LANGUAGE", "zh_CN", 1);
  // Tests never play into the user's sound device; a test that wants another sink sets it.
  setenv("VERSETTA_AUDIO_SINK", "fakesink sync=true", 1);
  QTemporaryDir runtimeDir;
  setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()).constData(), 1);
  // Settings go to a private folder so that tests never touch the user's recent files.
  QTemporaryDir configDir;
  setenv("XDG_CONFIG_HOME", QFile::encodeName(configDir.path()).constData(), 1);
  // And the autosaved documents, so that no test finds or leaves one of the user's.
  QTemporaryDir dataDir;
  setenv("XDG_DATA_HOME", QFile::encodeName(dataDir.path()).constData(), 1);

  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new CSettingsReset(configDir.path()));
  return RUN_ALL_TESTS();
}
