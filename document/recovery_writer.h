#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include <memory>

#include "document/recovery_record.h"

// Writes autosaves on a thread of its own, so that hashing and writing a long text never holds up
// typing. Requests run one after another in the order they were made: a removal asked for after
// a write removes what that write wrote.
class CRecoveryWriter : public QObject {
  Q_OBJECT

 public:
  explicit CRecoveryWriter(QObject* parent = nullptr);
  // Finishes every request made so far.
  ~CRecoveryWriter() override;

  // Writes `record` to `path`, unless the last record written there held the same text.
  void Write(const QString& path, CRecoveryRecord record);
  void Remove(const QString& path);
  // Waits until every request made so far is done.
  void Flush();

 signals:
  void written(const QString& path);
  void writeFailed(const QString& path, const QString& reason);

 private:
  // Runs on the writer's thread.
  void DoWrite(const QString& path, std::shared_ptr<const CRecoveryRecord> record);

  QThread m_thread;
  // Lives on m_thread; the requests are run in its event loop.
  std::unique_ptr<QObject> m_pWorker;
  // What is in the file now, as far as this writer knows; used on m_thread only.
  QString m_strLastPath;
  std::shared_ptr<const CRecoveryRecord> m_pLast;
};
