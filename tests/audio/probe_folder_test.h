#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include "tests/audio/hostile_media.h"

// A test over a private folder of audio files and stand-ins for the probe program.
class ProbeFolderTest : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
  std::string NativePath(const char* name) const {
    return QFile::encodeName(Path(name)).toStdString();
  }
  // A stand-in for the probe program: a shell script with `body`.
  QString Script(const char* name, const std::string& body) const {
    const QString path = Path(name);
    EXPECT_TRUE(WriteFileBytes(QFile::encodeName(path).toStdString(), "#!/bin/sh\n" + body));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }

  QTemporaryDir m_dir;
};
