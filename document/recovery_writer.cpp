/*
 * Queues each write and removal as a call on a worker object whose thread runs them, and skips a
 * write that would repeat the last one. The signals are emitted from that thread.
 */
#include "document/recovery_writer.h"

#include <QFile>

#include <utility>

#include "document/recovery_store.h"

CRecoveryWriter::CRecoveryWriter(QObject* parent)
    : QObject(parent), m_pWorker(std::make_unique<QObject>()) {
  m_thread.setObjectName(QStringLiteral("autosave"));
  m_pWorker->moveToThread(&m_thread);
  m_thread.start(QThread::LowPriority);
}

CRecoveryWriter::~CRecoveryWriter() {
  // Must come before quit, which ends the event loop and would leave queued requests undone.
  Flush();
  m_thread.quit();
  m_thread.wait();
}

void CRecoveryWriter::Write(const QString& path, CRecoveryRecord record) {
  auto shared = std::make_shared<const CRecoveryRecord>(std::move(record));
  QMetaObject::invokeMethod(
      m_pWorker.get(), [this, path, shared] { DoWrite(path, shared); }, Qt::QueuedConnection);
}

void CRecoveryWriter::Remove(const QString& path) {
  QMetaObject::invokeMethod(
      m_pWorker.get(),
      [this, path] {
        QFile::remove(path);
        // Without this, the same text written again would be skipped although its file is gone.
        if (path == m_strLastPath) m_pLast.reset();
      },
      Qt::QueuedConnection);
}

void CRecoveryWriter::Flush() {
  // Blocks until the empty call's turn comes; called on the writer's own thread it would deadlock.
  QMetaObject::invokeMethod(
      m_pWorker.get(), [] {}, Qt::BlockingQueuedConnection);
}

void CRecoveryWriter::DoWrite(const QString& path, std::shared_ptr<const CRecoveryRecord> record) {
  if (m_pLast != nullptr && path == m_strLastPath && m_pLast->SameContent(*record)) return;
  QString reason;
  if (!CRecoveryStore::WriteFile(path, record->Serialize(), &reason)) {
    emit writeFailed(path, reason);
    return;
  }
  // Remembered only after success, so a failed record is tried again next time.
  m_strLastPath = path;
  m_pLast = std::move(record);
  emit written(path);
}
