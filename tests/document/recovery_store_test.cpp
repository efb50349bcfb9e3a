/*
 * Runs the recovery store against real helper processes, since whether a recovery file is an
 * orphan depends on its program being alive. A test starts a helper, waits until it reports the
 * path it holds, and kills it when an orphan is wanted. Stores opened on the same folder then
 * compete for the file through claim, release, discard and set aside. The last two tests need no
 * helper: they check file modes and the error from a folder that cannot be made.
 */
#include "document/recovery_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

namespace {

// Another program holding its place in `folder`, as a second editor running beside this one.
class OtherProgram {
 public:
  // Returns without waiting for the program to start; call WaitUntilHolding before relying on its
  // lock. With withFile false the helper takes its lock but leaves no recovery file.
  explicit OtherProgram(const QString& folder, bool withFile = true) {
    QStringList arguments{folder};
    if (!withFile) arguments << QStringLiteral("--no-file");
    m_process.start(QStringLiteral(VERSETTA_LOCK_HOLDER), arguments);
  }
  ~OtherProgram() { Kill(); }

  // The path of its recovery file, once it holds its lock.
  QString WaitUntilHolding() {
    // Each wait has its own limit of ten seconds. A failed start or a silent helper gives a null
    // string, so callers assert that the path is not empty.
    if (!m_process.waitForStarted(10000)) return QString();
    // Output can arrive in pieces, so reading waits for a whole line; part of one would be a wrong
    // path.
    while (!m_process.canReadLine()) {
      if (!m_process.waitForReadyRead(10000)) return QString();
    }
    return QString::fromUtf8(m_process.readLine()).trimmed();
  }
  // As kill -9 does: nothing of the program's own runs any more.
  void Kill() {
    // Lets the destructor run after an explicit Kill without doing anything.
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.kill();
    // Signalling alone would let the caller go on while the process still lives, and ClaimOrphans
    // could then rightly find nothing.
    m_process.waitForFinished(10000);
  }

 private:
  QProcess m_process;
};

QString Folder(const QTemporaryDir& dir) { return dir.filePath(QStringLiteral("recovery")); }

// Permission bits only: a regular file's 0100600 becomes 0600. A failed stat gives -1, which
// equals no mode, so a missing file fails the comparison.
int ModeOf(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return -1;
  return static_cast<int>(info.st_mode & 0777);
}

TEST(RecoveryStoreTest, AFileIsOfferedOnlyOnceItsProgramIsGone) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  OtherProgram other(Folder(dir));
  const QString othersFile = other.WaitUntilHolding();
  ASSERT_FALSE(othersFile.isEmpty());
  ASSERT_TRUE(QFileInfo::exists(othersFile));

  CRecoveryStore mine(Folder(dir));
  QString error;
  ASSERT_TRUE(mine.Open(&error)) << error.toStdString();
  EXPECT_NE(mine.OwnFile(), othersFile);
  // A program that runs keeps its file, and its lock.
  EXPECT_TRUE(mine.ClaimOrphans().isEmpty());
  EXPECT_TRUE(QFileInfo::exists(othersFile));
  EXPECT_TRUE(QFileInfo::exists(CRecoveryStore::LockFileOf(othersFile)));

  other.Kill();
  // The claim stays with this store until Release, which is why the third store below first gets
  // an empty list.
  EXPECT_EQ(mine.ClaimOrphans(), QStringList{othersFile});
  // A third program started meanwhile does not get the file this one is deciding about.
  CRecoveryStore third(Folder(dir));
  ASSERT_TRUE(third.Open(&error));
  EXPECT_TRUE(third.ClaimOrphans().isEmpty());
  // Left for later, it goes to the next program that asks.
  mine.Release(othersFile);
  EXPECT_EQ(third.ClaimOrphans(), QStringList{othersFile});
  EXPECT_TRUE(third.Discard(othersFile));
  EXPECT_FALSE(QFileInfo::exists(othersFile));
  EXPECT_FALSE(QFileInfo::exists(CRecoveryStore::LockFileOf(othersFile)));
}

TEST(RecoveryStoreTest, TheLockOfAProgramKilledBeforeItsFirstAutosaveIsCleared) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  OtherProgram other(Folder(dir), false);
  const QString othersFile = other.WaitUntilHolding();
  ASSERT_FALSE(othersFile.isEmpty());
  const QString othersLock = CRecoveryStore::LockFileOf(othersFile);
  ASSERT_TRUE(QFileInfo::exists(othersLock));

  CRecoveryStore mine(Folder(dir));
  ASSERT_TRUE(mine.Open(nullptr));
  // Nothing is offered before or after the kill, as there is no file to recover. The lock tells
  // the two apart: it stays while its program runs, and the claim after its end removes it.
  EXPECT_TRUE(mine.ClaimOrphans().isEmpty());
  EXPECT_TRUE(QFileInfo::exists(othersLock));
  other.Kill();
  EXPECT_TRUE(mine.ClaimOrphans().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(othersLock));
}

TEST(RecoveryStoreTest, OrphansComeNewestFirstAndARejectedOneIsKeptAside) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString older;
  QString newer;
  {
    // Two programs that ended without removing their files, the second one later.
    OtherProgram first(Folder(dir));
    older = first.WaitUntilHolding();
    OtherProgram second(Folder(dir));
    newer = second.WaitUntilHolding();
    ASSERT_FALSE(older.isEmpty());
    ASSERT_FALSE(newer.isEmpty());
    QFile file(older);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // An hour's difference keeps the order from hanging on how finely the file system stores
    // times. Both programs are killed at the end of this block, so both files are orphans below.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
  }
  CRecoveryStore mine(Folder(dir));
  ASSERT_TRUE(mine.Open(nullptr));
  // The parentheses keep the macro from taking the comma inside the braces as one between its own
  // arguments.
  ASSERT_EQ(mine.ClaimOrphans(), (QStringList{newer, older}));

  QString error;
  const QString aside = mine.SetAside(older, &error);
  ASSERT_FALSE(aside.isEmpty()) << error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(older));
  EXPECT_EQ(QFileInfo(aside).dir().dirName(), QStringLiteral("rejected"));
  QFile kept(aside);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("held"));
  // This store is still open and would otherwise keep its claim, leaving nothing for the next one.
  mine.Release(newer);

  CRecoveryStore next(Folder(dir));
  ASSERT_TRUE(next.Open(nullptr));
  // What was set aside is not offered again.
  EXPECT_EQ(next.ClaimOrphans(), QStringList{newer});
}

TEST(RecoveryStoreTest, TheFolderAndTheFilesAreTheUsersAlone) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  CRecoveryStore store(Folder(dir));
  ASSERT_TRUE(store.Open(nullptr));
  EXPECT_EQ(ModeOf(Folder(dir)), 0700);
  QString error;
  ASSERT_TRUE(CRecoveryStore::WriteFile(store.OwnFile(), "one", &error));
  EXPECT_EQ(ModeOf(store.OwnFile()), 0600);
  // Written again in one piece, and still private.
  ASSERT_TRUE(CRecoveryStore::WriteFile(store.OwnFile(), "two", &error));
  EXPECT_EQ(ModeOf(store.OwnFile()), 0600);
  QFile file(store.OwnFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("two"));
  // A temporary file left by either write would raise the count, and Hidden makes names with a
  // leading dot count too.
  EXPECT_EQ(QDir(Folder(dir)).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(RecoveryStoreTest, AFolderThatCannotBeMadeIsReported) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A regular file takes the folder's name. Unlike a folder without write permission, this also
  // stops a user with root rights.
  QFile blocker(dir.filePath(QStringLiteral("recovery")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  CRecoveryStore store(Folder(dir));
  QString error;
  EXPECT_FALSE(store.Open(&error));
  EXPECT_FALSE(store.IsOpen());
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
