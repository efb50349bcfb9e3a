#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

// gtest_discover_tests runs the binary at build time, outside the CTest environment, so the
// platform has to be chosen here before the QApplication exists.
int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  if (std::getenv("VERSETTA_AUDIO_SINK") == nullptr) {
    setenv("VERSETTA_AUDIO_SINK", "fakesink sync=true", 1);
  }
  QTemporaryDir runtimeDir;
  setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()).constData(), 1);
  // Settings go to a private folder so that tests never touch the user's recent files.
  QTemporaryDir configDir;
  setenv("XDG_CONFIG_HOME", QFile::encodeName(configDir.path()).constData(), 1);

  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
