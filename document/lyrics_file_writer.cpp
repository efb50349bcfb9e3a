#include "document/lyrics_file_writer.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>

#include "document/file_error_text.h"

namespace {
constexpr qint64 kChunkSize = 1 << 20;
}  // namespace

bool CLyricsFileWriter::Write(const QString& path, const std::string& bytes, QString* error) {
  const auto fail = [error](int systemError, const QString& systemText) {
    if (error != nullptr) *error = FileErrorText(systemError, systemText);
    return false;
  };
  // Replacing the file by a rename would get past a file the user made read-only.
  const QFileInfo existing(path);
  if (existing.exists() && !existing.isWritable()) {
    if (error != nullptr) *error = QStringLiteral("文件是只读的。");
    return false;
  }
  QSaveFile file(path);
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
  errno = 0;
  if (!file.commit()) return fail(errno, file.errorString());
  return true;
}

int CLyricsFileWriter::WriteChunk(QSaveFile& file, const char* data, qint64 size) {
  errno = 0;
  if (file.write(data, size) == size) return 0;
  // A failure without an error number is told in Qt's words.
  return errno != 0 ? errno : -1;
}
