/*
 * Appends each text to a file as UTF-8, through a log that only FromEnvironment can create.
 */
#include "ui/message_log.h"

#include <QtGlobal>

std::unique_ptr<CMessageLog> CMessageLog::FromEnvironment() {
  const QString path = qEnvironmentVariable("VERSETTA_MESSAGE_LOG");
  if (path.isEmpty()) return nullptr;
  std::unique_ptr<CMessageLog> log(new CMessageLog(path));
  // Append mode keeps the lines of earlier runs.
  if (!log->m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
    return nullptr;
  }
  return log;
}

CMessageLog::CMessageLog(const QString& path) : m_file(path) {}

void CMessageLog::Append(const QString& text) {
  m_file.write(text.toUtf8() + '\n');
  m_file.flush();
}
