#pragma once

#include <QFile>
#include <QString>

#include <memory>

// A record of every text the status bar's message pane shows, one line each, in the file named
// by the environment variable VERSETTA_MESSAGE_LOG. The end-to-end tests read the pane this
// way: the X server offers no way to read a label's text.
class CMessageLog {
 public:
  // nullptr unless the variable names a file that can be written.
  static std::unique_ptr<CMessageLog> FromEnvironment();

  void Append(const QString& text);

 private:
  explicit CMessageLog(const QString& path);

  QFile m_file;
};
