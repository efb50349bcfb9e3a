#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

// The folders a run of the program writes to, private to one bench run and removed with it:
// its settings, its runtime files and its autosaved documents. A bench that edits a text for
// minutes would otherwise leave a recovery copy in the user's state folder, which the next
// start of the program (or of a bench) stops to offer.
class CPrivateFolders {
 public:
  CPrivateFolders() {
    Point("XDG_CONFIG_HOME", m_config);
    Point("XDG_RUNTIME_DIR", m_runtime);
    Point("XDG_DATA_HOME", m_data);
  }

  // A path in a private folder, for the bench's own files.
  QString FilePath(const QString& name) const { return m_config.filePath(name); }

 private:
  static void Point(const char* variable, const QTemporaryDir& folder) {
    setenv(variable, QFile::encodeName(folder.path()).constData(), 1);
  }

  QTemporaryDir m_config;
  QTemporaryDir m_runtime;
  QTemporaryDir m_data;
};
