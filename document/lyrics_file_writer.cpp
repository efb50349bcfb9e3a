#include "document/lyrics_file_writer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "document/file_error_text.h"
#include "text/file_name_codec.h"

struct CLyricsFileWriter::Target {
  // The file's own path, by the bytes the system keeps for it.
  QByteArray name;
  bool exists = false;
  struct stat status {};
};

namespace {

constexpr qint64 kChunkSize = 1 << 20;

QString NotARegularFile() {
  return QCoreApplication::translate(
      "CLyricsFileWriter", "这不是普通文件（可能是管道、设备或套接字），不能把歌词保存到这里。");
}

// The name of the file that holds `path` after symbolic links are followed, or empty with
// errno set.
QByteArray ResolvedName(const QByteArray& path) {
  char* resolved = ::realpath(path.constData(), nullptr);
  if (resolved == nullptr) return QByteArray();
  QByteArray name(resolved);
  std::free(resolved);
  return name;
}

// Whether the path is still free for a new file, or a regular file that a rename may replace.
bool StillReplaceable(const QByteArray& name) {
  struct stat status {};
  if (::lstat(name.constData(), &status) != 0) return errno == ENOENT;
  return S_ISREG(status.st_mode);
}

// Writes all `size` bytes; 0, or the error number of the write that failed.
int WriteAll(int fd, const char* data, qint64 size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += written;
    size -= written;
  }
  return 0;
}

// Makes the file's folder keep the name of a file just made, so that after a crash the copy
// is found where the user was told it is.
void SyncFolderOf(const QByteArray& name) {
  const qsizetype slash = name.lastIndexOf('/');
  const QByteArray folder = slash < 0    ? QByteArray(".")
                            : slash == 0 ? QByteArray("/")
                                         : name.left(slash);
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Copies the whole of `source` into a new file beside `name`, never over an existing one.
// The descriptor of the copy, open for reading and writing, with its name in `backupName`;
// -1 with `systemError` set when no whole copy could be made, and then none is left.
int MakeBackup(int source, const QByteArray& name, const struct stat& status,
               QByteArray* backupName, int* systemError) {
  int fd = -1;
  for (int n = 0; n < 100 && fd < 0; ++n) {
    *backupName = name + '~' + (n == 0 ? QByteArray() : QByteArray::number(n));
    fd = ::open(backupName->constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                S_IRUSR | S_IWUSR);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    *systemError = errno;
    return -1;
  }
  std::vector<char> buffer(static_cast<std::size_t>(kChunkSize));
  int error = 0;
  for (off_t offset = 0; error == 0;) {
    const ssize_t got = ::pread(source, buffer.data(), buffer.size(), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    error = WriteAll(fd, buffer.data(), got);
    offset += got;
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (error != 0) {
    ::close(fd);
    ::unlink(backupName->constData());
    *systemError = error;
    return -1;
  }
  // The copy is the owner's as the file is, where the system lets it be, and readable by whoever
  // could read the file; a copy that has to stay this user's is for this user alone.
  const bool ownerKept = ::fchown(fd, status.st_uid, status.st_gid) == 0;
  ::fchmod(fd, status.st_mode & (ownerKept ? 0777 : 0700));
  SyncFolderOf(*backupName);
  return fd;
}

}  // namespace

bool CLyricsFileWriter::Write(const QString& path, const std::string& bytes, QString* error,
                              QString* backupPath) {
  if (backupPath != nullptr) backupPath->clear();
  QString reason;
  Target target;
  bool written = false;
  if (FindTarget(path, &target, &reason)) {
    // Qt cannot reach a name that is not UTF-8; the system can, by its bytes.
    const bool rawName = HoldsRawFileNameBytes(DecodeFileName(target.name));
    const bool writable = rawName ? ::access(target.name.constData(), W_OK) == 0
                                  : QFileInfo(DecodeFileName(target.name)).isWritable();
    // Replacing the file by a rename would get past a file the user made read-only.
    if (target.exists && !writable) {
      reason = QCoreApplication::translate("CLyricsFileWriter", "文件是只读的。");
    } else if (target.exists && (target.status.st_nlink > 1 || rawName)) {
      // A rename would leave the file's other names with the old text.
      written = WriteInPlace(target, bytes, &reason, backupPath);
    } else {
      switch (Replace(target, bytes, &reason)) {
        case EReplaced::Done:
          written = true;
          break;
        case EReplaced::Failed:
          break;
        case EReplaced::OwnerNotKept:
          written = WriteInPlace(target, bytes, &reason, backupPath);
          break;
      }
    }
  }
  if (!written && error != nullptr) *error = reason;
  return written;
}

bool CLyricsFileWriter::FindTarget(const QString& path, Target* target, QString* reason) {
  const QByteArray named = EncodeFileName(path);
  struct stat link {};
  if (::lstat(named.constData(), &link) != 0) {
    // A new file; a missing folder is told when the file cannot be made.
    if (errno == ENOENT) {
      target->name = named;
      return true;
    }
    *reason = FileErrorText(errno, QString());
    return false;
  }
  target->name = named;
  if (S_ISLNK(link.st_mode)) {
    // The link stays and the file it leads to takes the text.
    target->name = ResolvedName(named);
    if (target->name.isEmpty()) {
      *reason = errno == ENOENT ? QCoreApplication::translate(
                                      "CLyricsFileWriter", "这是一个符号链接，它指向的文件不存在。")
                                : FileErrorText(errno, QString());
      return false;
    }
  }
  if (::stat(target->name.constData(), &target->status) != 0) {
    *reason = FileErrorText(errno, QString());
    return false;
  }
  if (S_ISDIR(target->status.st_mode)) {
    *reason = FileErrorText(EISDIR, QString());
    return false;
  }
  // Written to, a pipe would block the window and a device would take the text away; a
  // rename would put a file in place of either.
  if (!S_ISREG(target->status.st_mode)) {
    *reason = NotARegularFile();
    return false;
  }
  target->exists = true;
  return true;
}

CLyricsFileWriter::EReplaced CLyricsFileWriter::Replace(const Target& target,
                                                        const std::string& bytes, QString* reason) {
  const auto fail = [reason](int systemError, const QString& systemText) {
    *reason = FileErrorText(systemError, systemText);
    return EReplaced::Failed;
  };
  QSaveFile file(DecodeFileName(target.name));
  // Unbuffered, so that a full disk fails the write that hit it, with its own error number,
  // instead of a flush deep inside commit().
  errno = 0;
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    return fail(errno, file.errorString());
  }
  const auto total = static_cast<qint64>(bytes.size());
  for (qint64 done = 0; done < total;) {
    const qint64 size = std::min(kChunkSize, total - done);
    if (const int systemError = WriteChunk(file, bytes.data() + done, size); systemError != 0) {
      const QString systemText = file.errorString();
      file.cancelWriting();
      return fail(std::max(systemError, 0), systemText);
    }
    done += size;
  }
  if (target.exists) {
    // The new file takes the old one's place, so it takes its owner and group too; where the
    // system does not allow that, the old file is written in place and stays whose it was.
    struct stat made {};
    if (::fstat(file.handle(), &made) != 0) {
      const int systemError = errno;
      file.cancelWriting();
      return fail(systemError, QString());
    }
    if ((made.st_uid != target.status.st_uid || made.st_gid != target.status.st_gid) &&
        ::fchown(file.handle(), target.status.st_uid, target.status.st_gid) != 0) {
      file.cancelWriting();
      return EReplaced::OwnerNotKept;
    }
    // After the owner: a change of owner clears the set-user and set-group bits.
    if (::fchmod(file.handle(), target.status.st_mode & 07777) != 0) {
      const int systemError = errno;
      file.cancelWriting();
      return fail(systemError, QString());
    }
  }
  // Looked at once more right before the rename, in case the path was swapped for a pipe or
  // a device since.
  if (!StillReplaceable(target.name)) {
    file.cancelWriting();
    *reason = NotARegularFile();
    return EReplaced::Failed;
  }
  errno = 0;
  if (!file.commit()) return fail(errno, file.errorString());
  return EReplaced::Done;
}

bool CLyricsFileWriter::WriteInPlace(const Target& target, const std::string& bytes,
                                     QString* reason, QString* backupPath) {
  // Without waiting and without following a link, in case the path was swapped for a pipe,
  // a device or a link to one since it was looked at.
  const int fd = ::open(target.name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *reason = FileErrorText(errno, QString());
    return false;
  }
  QFile file;
  if (!file.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    *reason = FileErrorText(0, file.errorString());
    return false;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    *reason = NotARegularFile();
    return false;
  }

  QByteArray backupName;
  int systemError = 0;
  const int backup = MakeBackup(fd, target.name, status, &backupName, &systemError);
  if (backup < 0) {
    *reason = QCoreApplication::translate(
                  "CLyricsFileWriter", "写入之前要先在文件旁边做一份完整的备份“%1”，但没有做成：%2")
                  .arg(DecodeFileName(backupName), FileErrorText(systemError, QString()));
    return false;
  }
  QFile copy;
  if (!copy.open(backup, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) ::close(backup);

  systemError = Overwrite(file, bytes.data(), static_cast<qint64>(bytes.size()));
  if (systemError == 0) {
    ::unlink(backupName.constData());
    return true;
  }
  const QString systemText = file.errorString();
  *reason = FileErrorText(std::max(systemError, 0), systemText);
  // The old text goes back from the copy, where it fitted before; only all of it, or the
  // copy stays.
  QByteArray old;
  if (copy.isOpen() && copy.seek(0)) old = copy.readAll();
  if (copy.isOpen() && copy.error() == QFileDevice::NoError && old.size() == copy.size() &&
      Overwrite(file, old.constData(), static_cast<qint64>(old.size())) == 0) {
    ::unlink(backupName.constData());
    return false;
  }
  if (backupPath != nullptr) *backupPath = DecodeFileName(backupName);
  return false;
}

int CLyricsFileWriter::Overwrite(QFileDevice& file, const char* bytes, qint64 size) {
  errno = 0;
  if (!file.seek(0)) return errno != 0 ? errno : -1;
  for (qint64 done = 0; done < size;) {
    const qint64 piece = std::min(kChunkSize, size - done);
    if (const int systemError = WriteChunk(file, bytes + done, piece); systemError != 0) {
      return systemError;
    }
    done += piece;
  }
  if (::ftruncate(file.handle(), size) != 0 || ::fsync(file.handle()) != 0) return errno;
  return 0;
}

int CLyricsFileWriter::WriteChunk(QFileDevice& file, const char* data, qint64 size) {
  errno = 0;
  if (file.write(data, size) == size) return 0;
  // A failure without an error number is told in Qt's words.
  return errno != 0 ? errno : -1;
}
