#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class QByteArray;
class QLockFile;

// The folder of autosaved documents. Each running program writes one file of its own there,
// named after an id of its own, and holds a lock file of the same name while it runs; a file
// whose lock no live program holds was left by one that crashed or was killed, and is what a
// start offers to restore. A file another running program owns is never touched.
class CRecoveryStore {
 public:
  // "recovery" in the user's state folder (QStandardPaths::AppLocalDataLocation).
  static QString DefaultFolder();

  explicit CRecoveryStore(QString folder);
  // Lets go of every lock; the files stay.
  ~CRecoveryStore();
  CRecoveryStore(const CRecoveryStore&) = delete;
  CRecoveryStore& operator=(const CRecoveryStore&) = delete;

  // Makes the folder, readable by its user alone, and takes this program's own lock.
  bool Open(QString* error);
  bool IsOpen() const;
  const QString& Folder() const { return m_strFolder; }
  // The file this program autosaves to.
  QString OwnFile() const;

  // The recovery files whose programs have gone, newest first. Each one stays locked by this
  // program until it is discarded, set aside or released, so that a program started meanwhile
  // does not offer it as well. Lock files left without a recovery file are cleared away.
  QStringList ClaimOrphans();
  // Removes a claimed file and its lock.
  bool Discard(const QString& file);
  // Moves a claimed file that cannot be restored into the folder's "rejected" folder, where it
  // is kept for the user to look at; gives its new path, or an empty string with `error`.
  QString SetAside(const QString& file, QString* error);
  // Leaves a claimed file for the next start.
  void Release(const QString& file);

  // Writes `bytes` to `path` in one piece: a crash in the middle leaves the file as it was.
  // Safe to call from any thread.
  static bool WriteFile(const QString& path, const QByteArray& bytes, QString* error);

  static QString LockFileOf(const QString& file);

 private:
  QString m_strFolder;
  QString m_strId;
  std::unique_ptr<QLockFile> m_pOwnLock;
  std::map<QString, std::unique_ptr<QLockFile>> m_claimed;
};
