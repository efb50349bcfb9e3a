#include "document/read_lyrics_bytes.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "document/file_error_text.h"
#include "text/file_name_codec.h"

namespace {

QString TooLarge(qint64 sizeLimit) {
  constexpr qint64 kMegabyte = 1024 * 1024;
  const QString limit =
      sizeLimit >= kMegabyte
          ? QStringLiteral("%1 MB").arg(sizeLimit / kMegabyte)
          : QCoreApplication::translate("ReadLyricsBytes", "%1 字节").arg(sizeLimit);
  return QCoreApplication::translate("ReadLyricsBytes", "文件超过 %1，不像是歌词文件。").arg(limit);
}

QString NotARegularFile() {
  return QCoreApplication::translate(
      "ReadLyricsBytes", "这不是普通文件（可能是管道、设备或套接字），不能当作歌词文件读取。");
}

}  // namespace

bool ReadLyricsBytes(const QString& path, qint64 sizeLimit, QByteArray* bytes, QString* reason) {
  const QFileInfo info(path);
  if (info.isDir()) {
    *reason = QCoreApplication::translate("ReadLyricsBytes", "这是一个文件夹，不是歌词文件。");
    return false;
  }
  // Opening a pipe waits for a writer, and a device such as /dev/zero never ends.
  if (info.exists() && !info.isFile()) {
    *reason = NotARegularFile();
    return false;
  }
  if (info.isFile() && info.size() > sizeLimit) {
    *reason = TooLarge(sizeLimit);
    return false;
  }
  // Opened without waiting, and looked at once more, in case the path was swapped for a pipe
  // since the check above.
  // By the bytes the system keeps for the name, which Qt cannot reach for a name not in UTF-8.
  const int fd = ::open(EncodeFileName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *reason = FileErrorText(errno, QString());
    return false;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    *reason = NotARegularFile();
    return false;
  }
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    *reason = FileErrorText(0, file.errorString());
    return false;
  }
  // The size the system reports may be out of date, or wrong, as for files under /proc: one
  // byte more than allowed is enough to tell that the file is too large.
  errno = 0;
  *bytes = file.read(sizeLimit + 1);
  if (file.error() != QFileDevice::NoError) {
    *reason = FileErrorText(errno, file.errorString());
    return false;
  }
  if (bytes->size() > sizeLimit) {
    bytes->clear();
    *reason = TooLarge(sizeLimit);
    return false;
  }
  return true;
}
