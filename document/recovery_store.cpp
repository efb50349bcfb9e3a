/*
 * Tells live autosaves from abandoned ones by their lock files: a recovery file is abandoned when
 * its lock can be taken at once. Open must succeed before this object owns a lock. ClaimOrphans
 * keeps the locks it wins in m_claimed, and Discard, SetAside or Release ends a claim. A lock
 * lasts as long as its QLockFile object.
 */
#include "document/recovery_store.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace {

const QString kSuffix = QStringLiteral(".recovery");
const QString kLockSuffix = QStringLiteral(".lock");
const QString kRejectedFolder = QStringLiteral("rejected");

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

QString CannotCreate(const QString& folder) {
  //: Cannot create the folder "%1".
  return QCoreApplication::translate("CRecoveryStore", "无法创建文件夹“%1”。")
      .arg(QDir::toNativeSeparators(folder));
}

std::unique_ptr<QLockFile> MakeLock(const QString& path) {
  auto lock = std::make_unique<QLockFile>(path);
  // Only a lock whose program is gone is stale, however long that program has run.
  lock->setStaleLockTime(std::chrono::milliseconds::zero());
  return lock;
}

}  // namespace

QString CRecoveryStore::DefaultFolder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
      .filePath(QStringLiteral("recovery"));
}

CRecoveryStore::CRecoveryStore(QString folder)
    : m_strFolder(std::move(folder)), m_strId(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

CRecoveryStore::~CRecoveryStore() = default;

QString CRecoveryStore::LockFileOf(const QString& file) {
  // "ab.recovery" gives "ab.lock"; a path without the suffix keeps its whole name, so "ab" gives
  // "ab.lock" too.
  QString lock = file;
  if (lock.endsWith(kSuffix)) lock.chop(kSuffix.size());
  return lock + kLockSuffix;
}

bool CRecoveryStore::Open(QString* error) {
  if (!QDir().mkpath(m_strFolder)) {
    if (error != nullptr) *error = CannotCreate(m_strFolder);
    return false;
  }
  // Autosaved lyrics are as private as the user's own files.
  QFile::setPermissions(m_strFolder, kOwnerOnly | QFile::ExeOwner);
  auto lock = MakeLock(LockFileOf(OwnFile()));
  if (!lock->tryLock(0)) {
    if (error != nullptr) {
      //: Cannot lock the file "%1".
      *error = QCoreApplication::translate("CRecoveryStore", "无法锁定文件“%1”。")
                   .arg(QDir::toNativeSeparators(lock->fileName()));
    }
    return false;
  }
  // Stored only once it is held, so IsOpen is true exactly when Open has succeeded.
  m_pOwnLock = std::move(lock);
  return true;
}

bool CRecoveryStore::IsOpen() const { return m_pOwnLock != nullptr; }

QString CRecoveryStore::OwnFile() const { return QDir(m_strFolder).filePath(m_strId + kSuffix); }

QStringList CRecoveryStore::ClaimOrphans() {
  const QDir folder(m_strFolder);
  const QString own = OwnFile();
  std::vector<std::pair<QDateTime, QString>> found;
  for (const QFileInfo& info :
       folder.entryInfoList({u'*' + kSuffix}, QDir::Files | QDir::Hidden, QDir::Name)) {
    const QString file = info.absoluteFilePath();
    if (file == QFileInfo(own).absoluteFilePath() || m_claimed.count(file) != 0) continue;
    auto lock = MakeLock(LockFileOf(file));
    // A live owner holds it; a dead one's lock is stale and goes.
    if (!lock->tryLock(0)) continue;
    // The map keeps the lock alive; destroyed at the end of this pass, it would unlock and another
    // program could claim the file.
    m_claimed.emplace(file, std::move(lock));
    found.emplace_back(info.lastModified(), file);
  }
  for (const QFileInfo& info :
       folder.entryInfoList({u'*' + kLockSuffix}, QDir::Files | QDir::Hidden, QDir::Name)) {
    QString base = info.absoluteFilePath();
    base.chop(kLockSuffix.size());
    if (QFileInfo::exists(base + kSuffix) || base + kSuffix == own) continue;
    // Left by a program that was killed before it had anything to save.
    auto lock = MakeLock(info.absoluteFilePath());
    // Taking the lock replaces the stale file, and unlocking deletes it. A running program that
    // has not saved yet still holds its lock, so tryLock fails and its file stays.
    if (lock->tryLock(0)) lock->unlock();
  }
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  QStringList files;
  for (const auto& entry : found) files << entry.second;
  return files;
}

bool CRecoveryStore::Discard(const QString& file) {
  // A file already gone counts as removed. The claim ends after the removal, so no other program
  // can pick the file up in between; it ends even when the removal fails.
  const bool removed = QFile::remove(file) || !QFileInfo::exists(file);
  Release(file);
  return removed;
}

QString CRecoveryStore::SetAside(const QString& file, QString* error) {
  const QDir rejected(QDir(m_strFolder).filePath(kRejectedFolder));
  if (!QDir().mkpath(rejected.path())) {
    if (error != nullptr) *error = CannotCreate(rejected.path());
    return QString();
  }
  const QString name = QFileInfo(file).fileName();
  QString target = rejected.filePath(name);
  // A taken name gets a number: with "ab.recovery" present the target is "ab.recovery.1", then
  // "ab.recovery.2".
  for (int n = 1; QFileInfo::exists(target); ++n) {
    target = rejected.filePath(QStringLiteral("%1.%2").arg(name).arg(n));
  }
  if (!QFile::rename(file, target)) {
    if (error != nullptr) {
      //: Cannot move "%1" to "%2".
      *error = QCoreApplication::translate("CRecoveryStore", "无法把“%1”移到“%2”。")
                   .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(target));
    }
    return QString();
  }
  // Reached only after the move; when a step above fails, the claim and its lock stay with this
  // object.
  Release(file);
  return target;
}

void CRecoveryStore::Release(const QString& file) {
  // Keys are absolute paths, as ClaimOrphans stores them, so a relative path is resolved first.
  // Erasing destroys the lock object, which unlocks it; an unclaimed path changes nothing.
  const auto claimed = m_claimed.find(QFileInfo(file).absoluteFilePath());
  if (claimed != m_claimed.end()) m_claimed.erase(claimed);
}

bool CRecoveryStore::WriteFile(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  // QSaveFile writes to a temporary file, and commit renames it over the target. A short write
  // stops before commit, so the old file stays.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    if (error != nullptr) *error = file.errorString();
    return false;
  }
  QFile::setPermissions(path, kOwnerOnly);
  return true;
}
